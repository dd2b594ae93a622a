#pragma once
// The connection task: opens one WebSocket to the notification service,
// authenticates with the stored credential, watches the handshake and the
// heartbeat four times a second, and reconnects with back-off until its
// generation is superseded or no credential is left. It blocks its own
// thread (spawned by realtime_apply_session through the installed connector).

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/kdSockets/backend_config.h"

namespace qim_app_shared::core::kd_core {

/// The connector installed at start-up.
void realtime_connect(std::shared_ptr<const kd_sockets::BackendConfig> config, std::uint64_t generation);

/// Records a failure of the current generation: the socket released, the
/// key and instants cleared, one more attempt counted, back-off chosen while
/// the account is usable and the window active; the session goes offline.
void realtime_mark_disconnected(std::uint64_t generation, const std::string& text);

/// Seconds before the next attempt: 0 without a pending mode, 1 after a
/// plain loss, else 1, 1, 2, 4, 8, 16 for 0 to 5 failures and 30 beyond.
std::uint32_t realtime_reconnect_delay(std::uint64_t generation);

/// One watchdog round's verdict: the failure that ends the attempt, if any.
std::optional<std::string> realtime_watchdog_check(std::uint64_t generation);

/// Waits through the runtime services' sleep, or sleeps the thread.
void realtime_sleep(std::chrono::nanoseconds duration);

/// The notification service's WebSocket address: its base address with the
/// scheme made "wss" ("ws" for a plain loopback test service) and path "/ws".
std::optional<std::string> realtime_socket_url();

}  // namespace qim_app_shared::core::kd_core
