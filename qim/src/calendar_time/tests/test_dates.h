#pragma once
// Dates and instants as tests write them: a calendar date, the UTC instant
// of a wall-clock time in a zone, and of a UTC date and time.

#include <chrono>
#include <cstdint>

#include <date/tz.h>

#include "calendar_time/local_dates.h"

namespace qim::calendar_time::test {

inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

/// UTC milliseconds of a wall-clock time that exists exactly once in `zone`.
inline std::int64_t local_ms(const char* zone, int y, unsigned m, unsigned d, int h, int mi) {
  const date::local_seconds local{
      date::local_days{date::year{y} / static_cast<int>(m) / static_cast<int>(d)}.time_since_epoch() +
      std::chrono::hours{h} + std::chrono::minutes{mi}};
  const auto utc = date::locate_zone(zone)->to_sys(local);
  return std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
}

inline std::int64_t utc_ms(int y, unsigned m, unsigned d, int h = 0, int mi = 0) {
  const auto days = std::chrono::sys_days{ymd(y, m, d)}.time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(days + std::chrono::hours{h} +
                                                               std::chrono::minutes{mi})
      .count();
}

}  // namespace qim::calendar_time::test
