#pragma once
// The compact date and date-time texts of recurrence lines ("20240115",
// "20240115T090000", "20240115T080000Z"), read strictly by fixed width.

#include <string>
#include <string_view>

#include <date/date.h>

#include "base/error.h"

namespace qim_app_shared::external_calendars::recurrence_split {

/// "%Y%m%d". Errors: "premature end of input", "input contains invalid
/// characters", "trailing input", "input is out of range".
qim::Result<date::local_days> read_compact_date(std::string_view text);
/// "%Y%m%dT%H%M%S" as a wall-clock time; the same errors.
qim::Result<date::local_seconds> read_compact_date_time(std::string_view text);

/// "%Y%m%d" of a wall-clock date.
std::string compact_date(date::local_days day);
/// "%Y%m%dT%H%M%SZ" of an instant.
std::string compact_utc(date::sys_seconds instant);
/// "%Y-%m-%d" of a date.
std::string hyphenated_date(date::sys_days day);

}  // namespace qim_app_shared::external_calendars::recurrence_split
