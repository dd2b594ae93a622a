#pragma once
// Work that keeps failing (a write, a load) is retried with growing pauses,
// and each distinct error is logged once, so a broken store or a service
// that is down neither floods the log nor costs a request on every frame.

#include <chrono>
#include <optional>
#include <string>

namespace qim_app_shared::host {

class FailureBackoff {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFirstPause{500};
  static constexpr std::chrono::milliseconds kLongestPause{60'000};

  /// Whether an attempt may run at `now`.
  bool may_try(Clock::time_point now) const { return !m_next_try || now >= *m_next_try; }
  /// Records a failure at `now`; true when `error` differs from the last
  /// one logged (the caller logs it then).
  bool failed(const std::string& error, Clock::time_point now);
  /// Records a success: the next failure starts over.
  void succeeded();
  /// When the next attempt may run; none while nothing failed.
  std::optional<Clock::time_point> next_try() const { return m_next_try; }

 private:
  std::optional<Clock::time_point> m_next_try;
  std::chrono::milliseconds m_pause{0};
  std::optional<std::string> m_logged;
};

}  // namespace qim_app_shared::host
