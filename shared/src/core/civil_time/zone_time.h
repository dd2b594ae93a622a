#pragma once
// Zones of the time-zone database by name, and the mapping of a wall-clock
// time in a zone to instants: one, two (clocks went back) or none (clocks
// went forward).

#include <cstdint>
#include <string>
#include <string_view>

#include <date/date.h>

namespace date {
class time_zone;  // from date/tz.h, kept out of this header
}

namespace qim_app_shared::core::civil_time {

/// The zone of that name (links included), or nullptr when the database has none.
const date::time_zone* find_zone(std::string_view name);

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
