#pragma once
// Wall-clock times of a series zone and back. An all-day series keeps all its
// arithmetic in UTC.

#include <optional>
#include <string_view>

#include <date/date.h>
#include <date/tz.h>

#include "base/error.h"

namespace qim_app_shared::external_calendars::recurrence_split {

/// The zone of a name; an unknown name fails with "failed to parse timezone".
qim::Result<const date::time_zone*> require_zone(std::string_view name);
const date::time_zone& utc_zone();
/// UTC for an all-day series, else `zone`.
const date::time_zone& series_side(const date::time_zone& zone, bool all_day);

/// Which instant a wall-clock time that occurs twice takes.
enum class RepeatedTime { Earlier, Later };
/// The instant of a wall-clock time; none when the zone skips it.
std::optional<date::sys_seconds> instant_of(date::local_seconds wall, const date::time_zone& zone,
                                            RepeatedTime repeated = RepeatedTime::Earlier);
date::local_seconds wall_clock_of(date::sys_seconds instant, const date::time_zone& zone);
/// Whether the wall-clock time lies within the calendar types' years.
bool in_date_range(date::local_seconds wall);

}  // namespace qim_app_shared::external_calendars::recurrence_split
