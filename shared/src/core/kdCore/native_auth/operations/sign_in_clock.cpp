/*
 * Gives the sign-in flow its time and its waits, from an installed clock or, for a member left
 * empty, from the system; one mutex guards the clock, which a new install replaces whole.
 */
#include "core/kdCore/native_auth/operations/sign_in_clock.h"

#include <mutex>
#include <thread>

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

std::mutex g_mutex;
SignInClock g_clock;

}  // namespace

void set_sign_in_clock(SignInClock clock) {
  std::lock_guard lock(g_mutex);
  g_clock = std::move(clock);
}

std::int64_t sign_in_now_ms() {
  std::function<std::int64_t()> now;
  {
    std::lock_guard lock(g_mutex);
    now = g_clock.now_ms;
  }
  if (now) return now();
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void sign_in_wait(std::chrono::milliseconds duration) {
  std::function<void(std::chrono::milliseconds)> wait;
  {
    std::lock_guard lock(g_mutex);
    // Copied out so that the wait runs without the mutex, which would otherwise block time reads
    // until it ended.
    wait = g_clock.wait;
  }
  if (wait) return wait(duration);
  std::this_thread::sleep_for(duration);
}

}  // namespace qim_app_shared::core::kd_core::native_auth
