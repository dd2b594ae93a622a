/*
 * Keeps one WebSocket alive for one generation of the transport record. realtime_connect loops
 * over attempts: it reads the credential, lets run_attempt connect and watch, passes a failure's
 * text to realtime_mark_disconnected, then waits as long as realtime_reconnect_delay says. The
 * record behind transport_lock is shared with the RealtimeHandler callbacks, which write the
 * errors, instants and reconnect mode read here. Code that takes the lock compares the generation
 * first, so a superseded task leaves its successor's state alone.
 */
#include "core/kdCore/realtime/realtime_connection.h"

#include <algorithm>
#include <thread>
#include <utility>

#include "core/kdCore/realtime/realtime_handler.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/url.h"
#include "vantrel_app/native/realtime_service.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;
namespace native = qim::vantrel_app::native;
using namespace std::chrono_literals;

constexpr auto kConnectTimeout = 10s;
constexpr auto kPingInterval = 30s;
constexpr auto kWatchdogRound = 250ms;
constexpr std::int64_t kAuthTimeoutSeconds = 19;       // exceeded: 20 whole seconds
constexpr std::int64_t kHeartbeatTimeoutSeconds = 89;  // exceeded: 90 whole seconds

// Sent as the opening frame's two p3 texts, the kind first.
struct Credential {
  std::string kind;
  std::string text;
};

// Kind and text are copied under one lock, so they belong together. Nothing comes back when either
// is missing or the generation has moved on, and realtime_connect then stops trying.
std::optional<Credential> current_credential(std::uint64_t generation) {
  auto t = transport_lock();
  if (t->connection_generation != generation || !t->credential_kind || !t->credential) return std::nullopt;
  return Credential{*t->credential_kind, *t->credential};
}

// Whole seconds from `mark` to `now`; nothing when the mark lies ahead.
std::optional<std::int64_t> whole_seconds_since(std::chrono::steady_clock::time_point mark,
                                                std::chrono::steady_clock::time_point now) {
  if (mark > now) return std::nullopt;
  // The cast cuts off the fraction: 19.99 s counts as 19, so "more than 19" first holds at 20 s.
  return std::chrono::duration_cast<std::chrono::seconds>(now - mark).count();
}

// One attempt: connect, send the opening frame, watch. A failure's text, or
// nothing for a quiet end (superseded, or closed by the peer).
std::optional<std::string> run_attempt(const std::shared_ptr<const ks::BackendConfig>& config,
                                       std::uint64_t generation, const Credential& credential) {
  auto url = realtime_socket_url();
  if (!url) return "invalid central Zun WebSocket URL";
  auto services = ks::runtime_services();
  if (!services || !services->realtime) return "QIM runtime realtime service is unavailable";
  auto handler = std::make_shared<RealtimeHandler>(config, generation);
  native::RealtimeConnectRequest request{
      .url = *url, .protocols = {}, .connect_timeout = kConnectTimeout, .ping_interval = kPingInterval};
  auto connected = services->realtime->connect(std::move(request), handler);
  if (!connected) return connected.error().message;
  std::shared_ptr<native::RealtimeConnection> connection = *connected;
  {
    // If the generation moved on while connect ran, the record is left to its new owner, and the
    // first round of the loop below closes this socket.
    auto t = transport_lock();
    if (t->connection_generation == generation) t->connection = connection;
  }
  ks::RObj open;
  open.req = "ZUNAPI_OpenWebSocket";
  open.p3 = {credential.kind, credential.text};
  auto text = ks::robj_encode(open);
  if (!text) {
    connection->close();
    return "failed to encode RObj to JSON";
  }
  if (auto sent = connection->send_text(std::move(*text)); !sent) return sent.error().message;
  for (;;) {
    if (!realtime_is_current(generation)) {
      connection->close();
      return std::nullopt;
    }
    // Tested before the watchdog: on_state records "websocket disconnected" for a closed socket,
    // and the watchdog would return that as a failure, turning the one-second retry into a counted
    // back-off.
    if (connection->state() == native::RealtimeState::Closed) return std::nullopt;
    if (auto failure = realtime_watchdog_check(generation)) {
      connection->close();
      return failure;
    }
    realtime_sleep(kWatchdogRound);
  }
}

}  // namespace

// Only scheme, path and query are replaced; host and port stay. A base with scheme https, path
// "/x" and a query becomes wss with path "/ws" and no query. Any scheme but http and https gives
// nothing, which run_attempt reports as a failure.
std::optional<std::string> realtime_socket_url() {
  auto base = ks::parse_url(ks::service_addresses().notification);
  if (!base || base->cannot_be_a_base) return std::nullopt;
  ks::Url url = *base;
  if (url.scheme == "https") {
    url.scheme = "wss";
  } else if (url.scheme == "http") {
    url.scheme = "ws";
  } else {
    return std::nullopt;
  }
  url.path = "/ws";
  url.query.clear();
  return url.text();
}

void realtime_sleep(std::chrono::nanoseconds duration) {
  auto services = ks::runtime_services();
  if (services && services->sleep) {
    services->sleep(duration);
  } else {
    std::this_thread::sleep_for(duration);
  }
}

// One deadline counts at a time: until a session key is issued the one for the handshake,
// afterwards the one for the heartbeat. A recorded error goes before both. An instant that is not
// set means there is nothing to time yet.
std::optional<std::string> realtime_watchdog_check(std::uint64_t generation) {
  auto t = transport_lock();
  if (t->connection_generation != generation) return std::nullopt;
  const auto now = realtime_now();
  if (t->last_error) return "Zun WebSocket reported a failure";
  if (!t->issued_session_key) {
    if (!t->auth_wait_start) return std::nullopt;
    auto elapsed = whole_seconds_since(*t->auth_wait_start, now);
    if (elapsed && *elapsed > kAuthTimeoutSeconds) return "Zun WebSocket authentication timed out";
    return std::nullopt;
  }
  if (!t->last_heartbeat) return std::nullopt;
  auto elapsed = whole_seconds_since(*t->last_heartbeat, now);
  if (elapsed && *elapsed > kHeartbeatTimeoutSeconds) return "Zun WebSocket heartbeat timed out";
  return std::nullopt;
}

void realtime_mark_disconnected(std::uint64_t generation, const std::string& text) {
  std::shared_ptr<native::RealtimeConnection> released;
  {
    auto t = transport_lock();
    if (t->connection_generation != generation) return;
    // Taken out of the record under the lock but released after it, so a connection that ends here
    // is not torn down while the transport lock is held.
    released = std::exchange(t->connection, nullptr);
    t->issued_session_key.reset();
    t->last_error = text;
    t->auth_wait_start.reset();
    t->last_heartbeat.reset();
    t->connection_status = ConnectionStatus::Disconnected;
    // Stops at the maximum, since wrapping to 0 would bring the delay back to one second.
    if (t->reconnect_attempts != UINT32_MAX) ++t->reconnect_attempts;
    t->reconnect_mode =
        (!t->app_inactive && t->connection_wanted) ? ReconnectMode::Backoff : ReconnectMode::None;
  }
  released.reset();
  // The transport lock is already free here, so the two locks are not held together.
  client_state_lock()->backend_reachability = BackendReachability::Unreachable;
  // The services' own connection broke or could not be made: they no longer
  // answer, and the pages say so until they do again.
  note_services_answered(false);
  ks::wake_ui();
}

std::uint32_t realtime_reconnect_delay(std::uint64_t generation) {
  auto t = transport_lock();
  if (t->connection_generation != generation) return 0;
  switch (t->reconnect_mode) {
    case ReconnectMode::None:
      return 0;
    case ReconnectMode::OneSecond:
      return 1;
    case ReconnectMode::Backoff:
      break;
  }
  if (t->reconnect_attempts == 0) return 1;
  // Three failures give exponent 2 and 4 s; six give exponent 5 and 32 s, cut to 30. The limit of
  // 5 also keeps the shift within the integer's width however high the count is. Zero returned
  // above because subtracting 1 from it would wrap.
  const std::uint32_t exponent = std::min<std::uint32_t>(t->reconnect_attempts - 1, 5);
  return std::min<std::uint32_t>(1u << exponent, 30);
}

void realtime_connect(std::shared_ptr<const ks::BackendConfig> config, std::uint64_t generation) {
  std::chrono::seconds delay{0};
  for (;;) {
    if (!realtime_is_current(generation)) break;
    if (delay > 0s) {
      realtime_sleep(delay);
      // The generation may have been superseded during the wait, so it is checked again before a
      // socket is opened.
      if (!realtime_is_current(generation)) break;
    }
    // Read anew for each attempt, so a session key stored during the last one opens the next.
    auto credential = current_credential(generation);
    if (!credential) break;
    // A quiet end is not marked: either the generation is over or on_state has already chosen the
    // reconnect mode.
    if (auto failure = run_attempt(config, generation, *credential)) realtime_mark_disconnected(generation, *failure);
    delay = std::chrono::seconds(realtime_reconnect_delay(generation));
  }
  std::shared_ptr<native::RealtimeConnection> released;
  {
    auto t = transport_lock();
    // A newer generation owns the record by now, so its connection and key must stay. The cleanup
    // below is for a task that stopped while still current, as when the credential is gone.
    if (t->connection_generation != generation) return;
    t->connection_configured = false;
    released = std::exchange(t->connection, nullptr);
    t->issued_session_key.reset();
  }
}

}  // namespace qim_app_shared::core::kd_core
