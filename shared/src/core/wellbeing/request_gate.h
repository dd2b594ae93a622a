#pragma once
// One gate per account: its lock makes the account's wellbeing requests
// strictly one at a time, and its state keeps sends half a second apart and
// holds the account back after the service asked it to slow down.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/kdSockets/fifo_lock.h"

namespace qim_app_shared::core::wellbeing {

/// Monotonic time of the gate; tests inject one that advances on sleep.
class GateClock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  virtual ~GateClock() = default;
  virtual Instant now() = 0;
  /// Returns once `until` has passed.
  virtual void sleep_until(Instant until) = 0;
};

/// The steady clock, unless a test installed another; never null.
std::shared_ptr<GateClock> gate_clock();
/// Installs `clock` for every gate (nullptr restores the steady clock).
void set_gate_clock(std::shared_ptr<GateClock> clock);

struct GateState {
  std::optional<GateClock::Instant> next_send_at;
  std::optional<GateClock::Instant> blocked_until;
  std::uint32_t consecutive_rate_limits = 0;
};

struct RequestGate {
  std::shared_ptr<kd_sockets::FifoLock> lock = std::make_shared<kd_sockets::FifoLock>();
  GateState state;  // touched only while holding `lock`
};

/// The account's gate, created on first use and kept for the process's life.
std::shared_ptr<RequestGate> gate_registry(const std::string& user_uuid);

/// Minimum spacing between two sends of one account.
inline constexpr std::chrono::milliseconds kSendSpacing{500};

/// Counts one more rate-limit reply and blocks the account: 30 s doubling up
/// to 1800 s, or a usable Retry-After (an unsigned decimal, one "+" allowed)
/// clamped to 1 to 3600 s.
void apply_rate_limit_backoff(GateState& state, std::optional<std::string_view> retry_after,
                              GateClock::Instant now);

}  // namespace qim_app_shared::core::wellbeing
