#pragma once
// Strict reading of wall-clock texts in the four patterns the importers use.
// Failures carry the parser's own description, which reaches the user:
// "input is out of range", "no possible date and time matching input",
// "input is not enough for unique date and time", "input contains invalid
// characters", "premature end of input", "trailing input".
//
// Numeric fields follow the strftime reader's habits: %Y takes up to four
// digits, or any number after an explicit sign; %m %d %H %M %S one or two.

#include <cstdint>
#include <string>
#include <string_view>

#include <date/date.h>

#include "base/error.h"

namespace qim_app_shared::core::civil_time {

enum class CivilPattern : std::uint8_t {
  Date,             // %Y-%m-%d
  DateTime,         // %Y-%m-%dT%H:%M:%S
  CompactDate,      // %Y%m%d
  CompactDateTime,  // %Y%m%dT%H%M%S
};

/// The wall-clock time the text names (midnight for the date patterns).
qim::Result<date::local_seconds> parse_civil(std::string_view text, CivilPattern pattern);

/// "YYYY-MM-DD" of the day holding `time`; years outside 0..9999 get a sign.
std::string civil_date_text(date::local_seconds time);
/// "YYYY-MM-DDTHH:MM:SS".
std::string civil_date_time_text(date::local_seconds time);

/// Adds `seconds` to a wall-clock time; fails when the result leaves the
/// years the calendar arithmetic represents (-32767..32767).
qim::Result<date::local_seconds> add_civil_seconds(date::local_seconds time, std::int64_t seconds);

}  // namespace qim_app_shared::core::civil_time
