#pragma once
// The callbacks the framework's WebSocket calls for one connection: keeps
// the transport record current, acknowledges and routes received frames,
// and turns the service's orders to end the session into a forced sign-out.
// Every effect is for its own generation only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/kdCore/realtime/realtime_event.h"
#include "core/kdSockets/backend_config.h"
#include "vantrel_app/native/realtime_service.h"

namespace qim_app_shared::core::kd_core {

class RealtimeHandler final : public qim::vantrel_app::native::RealtimeHandler {
 public:
  RealtimeHandler(std::shared_ptr<const kd_sockets::BackendConfig> config, std::uint64_t generation)
      : m_config(std::move(config)), m_generation(generation) {}

  void on_state(qim::vantrel_app::native::RealtimeState state) override;
  void on_message(const std::string& text) override;
  void on_upgrade_rejected(const std::string& message) override;
  void on_close(std::optional<std::uint16_t> code, const std::string& reason) override;
  void on_heartbeat(qim::vantrel_app::native::HeartbeatKind kind) override;

 private:
  void handle_handshake(kd_sockets::RObj frame);

  std::shared_ptr<const kd_sockets::BackendConfig> m_config;  // held only
  std::uint64_t m_generation;
};

/// The transition of a pushed event that orders this client's session to
/// end, or nothing. `session_id` is this client's session identifier.
std::optional<std::string> sign_out_transition(const RealtimeEvent& event, const std::string& session_id);

}  // namespace qim_app_shared::core::kd_core
