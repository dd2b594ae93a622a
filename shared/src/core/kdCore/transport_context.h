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
#include "core/kdSockets/robj.h"

namespace qim::vantrel_app::native {
class RealtimeConnection;  // held by shared pointer only
}

namespace qim_app_shared::core::kd_core {

enum class ConnectionStatus : std::uint8_t { Disconnected = 0, Connecting = 1, Authenticated = 2 };
/// What the connection task waits before its next attempt: nothing, one
/// second after a plain socket loss, or the growing back-off after a failure.
enum class ReconnectMode : std::uint8_t { None = 0, OneSecond = 1, Backoff = 2 };

struct TransportContext {
  std::uint64_t connection_generation = 0;
  /// The live socket of the current generation.
  std::shared_ptr<qim::vantrel_app::native::RealtimeConnection> connection;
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
  ReconnectMode reconnect_mode = ReconnectMode::None;
  bool app_inactive = false;
  bool connection_wanted = false;
  bool credential_fetch_in_flight = false;
  /// Received realtime frames, taken by the host each frame.
  std::vector<kd_sockets::RObj> inbox;
  /// Raised (saturating) on every append and every drain.
  std::uint64_t inbox_revision = 0;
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
/// Ends the realtime connection for good as the program exits: the connection
/// task sees its generation is over and returns within one watchdog round.
void realtime_shut_down();
void set_app_active(SignedInSession& session, bool inactive);
bool realtime_is_current(std::uint64_t generation);
/// The realtime connection of `generation` received a session key: stored
/// (and the stored session written) only while that connection is current.
void realtime_store_session_key(std::uint64_t generation, const std::string& session_key);
/// Appends a received frame for the host when `generation` is current, then
/// raises frame demand (in every case). False when the frame was dropped.
bool realtime_queue_frame(std::uint64_t generation, kd_sockets::RObj frame);
/// The host's side: takes every queued frame at once.
std::vector<kd_sockets::RObj> realtime_take_inbox();
/// The live socket of `generation`, or nothing once it is superseded.
std::shared_ptr<qim::vantrel_app::native::RealtimeConnection> realtime_connection_for(std::uint64_t generation);
/// Starts one notification credential refresh for `generation` unless one
/// is already running; false when nothing was started.
bool realtime_start_credential_refresh(std::uint64_t generation);

/// The monotonic clock of the connection's watchdog (tests install their own).
using RealtimeClock = std::function<std::chrono::steady_clock::time_point()>;
void set_realtime_clock(RealtimeClock clock);
std::chrono::steady_clock::time_point realtime_now();

/// A sign-out the notification service ordered for connection `generation`.
void realtime_forced_sign_out(std::uint64_t generation, std::string_view transition);
/// Why a session ends: the user left it, or the service ended it.
enum class SessionEnd : std::uint8_t { Left, Revoked };
/// Ends the session with the restricted or sign-in-again notice (for a
/// session the service ended, the session-expired message); the caller
/// holds the client-state lock.
void end_session_with_notice(SignedInSession& session, bool restricted, SessionEnd why = SessionEnd::Left);

}  // namespace qim_app_shared::core::kd_core
