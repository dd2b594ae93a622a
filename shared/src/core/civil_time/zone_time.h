#pragma once
// The mapping of a wall-clock time in a zone to instants: one, two (clocks
// went back) or none (clocks went forward). Zones are looked up by name
// where the calendar views look them up.

#include <cstdint>
#include <string>
#include <string_view>

#include <date/date.h>

#include "calendar_time/local_dates.h"

namespace qim_app_shared::core::civil_time {

using qim::calendar_time::find_zone;

enum class LocalMatch : std::uint8_t { Unique, Repeated, Skipped };

struct LocalMapping {
  LocalMatch match = LocalMatch::Unique;
  date::sys_seconds earlier;  // the instant, or the earlier of two
  date::sys_seconds later;    // equals `earlier` unless repeated
  std::int64_t offset_seconds = 0;  // UTC offset of `earlier` (Unique/Repeated)
};

/// How `local` maps to UTC in `zone`.
LocalMapping map_local(const date::time_zone& zone, date::local_seconds local);
/// The second holding `ms` milliseconds since 1970 (floored, so times
/// before 1970 fall in the second they lie in).
date::sys_seconds instant_of_ms(std::int64_t ms);
/// The wall-clock time of `instant` in `zone`.
date::local_seconds to_local(const date::time_zone& zone, date::sys_seconds instant);

}  // namespace qim_app_shared::core::civil_time
