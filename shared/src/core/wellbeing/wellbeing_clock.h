#pragma once
// The one clock of the wellbeing controller: monotonic instants for its
// timers, UTC milliseconds for the service's boundaries and, with the local
// time zone (TZ when set), the local date. Tests inject a clock they move.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace qim_app_shared::core::wellbeing {

class WellbeingClock {
 public:
  using Instant = std::chrono::steady_clock::time_point;
  virtual ~WellbeingClock() = default;
  virtual Instant now() const = 0;
  /// Milliseconds since 1970 UTC.
  virtual std::int64_t utc_now_ms() const = 0;
};

/// The process's steady and system clocks.
std::shared_ptr<const WellbeingClock> system_wellbeing_clock();

/// `at` plus `delay`, held at the clock's last instant instead of overflowing.
WellbeingClock::Instant add_saturating(WellbeingClock::Instant at, std::chrono::milliseconds delay);

/// "%Y-%m-%d" of the clock's UTC time in the local zone (TZ when it names a
/// known zone, else the machine's zone, else UTC), moved by `day_offset` days.
std::string local_date(const WellbeingClock& clock, int day_offset = 0);

}  // namespace qim_app_shared::core::wellbeing
