#pragma once
// The time types the calendar views and their data share: zones of the
// system zone database, UTC instants and day numbers.

#include <chrono>
#include <cstdint>

namespace date {
class time_zone;
}

namespace qim::calendar_time {

/// A zone of the system zone database; nullptr is "no zone", which every
/// reader treats as UTC. Zones live as long as the process.
using ZoneRef = const date::time_zone*;

/// Nanosecond UTC instant (when a window was loaded, "now").
using UtcTime = std::chrono::time_point<std::chrono::system_clock, std::chrono::nanoseconds>;

/// Count of days from the common era: 0001-01-01 is day 1.
using DayNumber = std::int32_t;

}  // namespace qim::calendar_time
