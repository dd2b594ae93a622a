/*
 * Reads the system clock as nanosecond UTC time, whatever its own tick, and the steady clock for
 * measuring durations.
 */
#include "calendar_time/calendar_clock.h"

namespace qim::calendar_time {

UtcTime CalendarClock::utc_now() const {
  return std::chrono::time_point_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now());
}

std::chrono::steady_clock::time_point CalendarClock::monotonic_now() const {
  return std::chrono::steady_clock::now();
}

}  // namespace qim::calendar_time
