#pragma once
// The process-wide transport record: the realtime connection's wanted state,
// credential and generation. The realtime connection itself plugs in through
// a connector; every start and stop is a new generation, so tasks of an older
// one recognise themselves as outdated. Lock order: client-state lock first.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"

namespace qim_app_shared::core::kd_core {

enum class ConnectionStatus : std::uint8_t { Disconnected = 0, Connecting = 1, Authenticated = 2 };

struct TransportContext {
  std::uint64_t connection_generation = 0;
  /// Closes the open connection; set by the realtime connection.
  std::function<void()> connection_close;
  bool connection_configured = false;
  std::optional<std::string> connection_user;
  std::optional<std::string> credential;
  std::optional<std::string> credential_kind;  // "session_key" or "identity_jwt"
  std::optional<std::string> issued_session_key;
  std::optional<std::string> last_error;
  std::optional<std::chrono::steady_clock::time_point> auth_wait_start;
  std::optional<std::chrono::steady_clock::time_point> last_heartbeat;
  std::uint32_t reconnect_attempts = 0;
  ConnectionStatus connection_status = ConnectionStatus::Disconnected;
  bool reconnect_pending = false;
  bool app_inactive = false;
  bool connection_wanted = false;
  bool credential_fetch_in_flight = false;
  /// Received realtime events, taken by the host each frame.
  std::vector<std::string> inbox;
};

class TransportGuard {
 public:
  TransportContext* operator->() { return m_context; }
  TransportContext& context() { return *m_context; }

 private:
  friend TransportGuard transport_lock();
  TransportGuard(std::unique_lock<std::mutex> lock, TransportContext* context)
      : m_lock(std::move(lock)), m_context(context) {}
  std::unique_lock<std::mutex> m_lock;
  TransportContext* m_context;
};

/// Never take the client-state lock while holding this one.
TransportGuard transport_lock();

struct RealtimeSnapshot {
  std::string primary_login_identifier;
  std::string session_token;
  std::string user_uuid;
  std::string email;
  std::string identity_token;
  std::string identity_refresh_token;
  std::string zun_session_key;
  std::string zun_identity_token;
  SessionStage session_stage = SessionStage::None;
  std::string account_state;
};

RealtimeSnapshot realtime_snapshot(const SignedInSession& session);

/// The realtime connection task's entry: (backend config, generation).
using RealtimeConnector =
    std::function<void(std::shared_ptr<const kd_sockets::BackendConfig>, std::uint64_t)>;
void set_realtime_connector(RealtimeConnector connector);
/// The notification credential fetch task (installed by the identity operations).
void set_credential_fetch_task(std::function<void()> task);

/// Starts, keeps or stops the realtime connection for the session; the
/// caller holds the client-state lock.
void realtime_apply_session(const RealtimeSnapshot& snapshot);
/// The caller holds the client-state lock and passes its record.
void set_app_active(SignedInSession& session, bool inactive);
bool realtime_is_current(std::uint64_t generation);
/// The realtime connection of `generation` received a session key: stored
/// (and the stored session written) only while that connection is current.
void realtime_store_session_key(std::uint64_t generation, const std::string& session_key);
/// Appends a received event for the host when `generation` is current, then
/// raises frame demand. False when the event was dropped.
bool realtime_inbox_push(std::uint64_t generation, std::string event);
/// The host's side: takes every queued event.
std::vector<std::string> realtime_take_inbox();

/// A sign-out the notification service ordered for connection `generation`.
void realtime_forced_sign_out(std::uint64_t generation, std::string_view transition);
/// Ends the session with the restricted or sign-in-again notice; the caller
/// holds the client-state lock.
void end_session_with_notice(SignedInSession& session, bool restricted);

}  // namespace qim_app_shared::core::kd_core
