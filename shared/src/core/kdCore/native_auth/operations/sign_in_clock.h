#pragma once
// The wall clock and the waits of the sign-in flow, replaceable so that
// spacing rules and deferred saves can be checked at exact instants.

#include <chrono>
#include <cstdint>
#include <functional>

namespace qim_app_shared::core::kd_core::native_auth {

struct SignInClock {
  /// Milliseconds since 1970; negative before it.
  std::function<std::int64_t()> now_ms;
  std::function<void(std::chrono::milliseconds)> wait;
};

/// Installs a clock (an empty member keeps the system's); `{}` restores both.
void set_sign_in_clock(SignInClock clock);
std::int64_t sign_in_now_ms();
void sign_in_wait(std::chrono::milliseconds duration);

}  // namespace qim_app_shared::core::kd_core::native_auth
