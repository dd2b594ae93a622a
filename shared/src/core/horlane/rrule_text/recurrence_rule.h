#pragma once
// A full RFC 5545 recurrence rule as a typed value: read from its text,
// checked against the start it repeats from (the parts RFC 5545 takes from
// the start made explicit), and written back with its BY parts in one fixed
// order, so a rule re-read from its written text gives the same text.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <date/date.h>

#include "base/error.h"
#include "core/horlane/rrule_text/frequency.h"

namespace qim_app_shared::core::horlane::rrule_text {

/// 0 MO … 6 SU.
using RuleWeekday = std::uint8_t;

/// One BYDAY value: a weekday with an optional signed ordinal (0 = every).
struct WeekdayOrdinal {
  std::int32_t ordinal = 0;
  RuleWeekday weekday = 0;
  friend bool operator==(const WeekdayOrdinal&, const WeekdayOrdinal&) = default;
};

struct RecurrenceRule {
  Frequency frequency = kNever;
  std::uint32_t interval = 1;
  std::optional<std::uint32_t> count;
  /// The UNTIL text as written: "YYYYMMDD", "YYYYMMDDTHHMMSS" or with "Z".
  std::optional<std::string> until;
  std::optional<RuleWeekday> week_start;
  std::vector<std::int32_t> by_set_pos;
  std::vector<std::int32_t> by_month;
  std::vector<std::int32_t> by_month_day;
  std::vector<std::int32_t> by_week_no;
  std::vector<std::int32_t> by_hour;
  std::vector<std::int32_t> by_minute;
  std::vector<std::int32_t> by_second;
  std::vector<std::int32_t> by_year_day;
  std::vector<WeekdayOrdinal> by_day;
  friend bool operator==(const RecurrenceRule&, const RecurrenceRule&) = default;
};

/// Reads NAME=VALUE parts joined by ";" in any order; every value is checked
/// against its RFC 5545 range. Fails with a sentence naming the bad part.
qim::Result<RecurrenceRule> read_recurrence_rule(std::string_view text);

/// Checks the parts that depend on the frequency and makes explicit what RFC
/// 5545 derives from `start` (wall-clock): the month and day of a plain
/// yearly rule, the day of a plain monthly one, the weekday of a plain weekly
/// one and the time of day down to the frequency.
qim::Result<RecurrenceRule> validate_recurrence_rule(RecurrenceRule rule, date::local_seconds start);

/// FREQ, UNTIL or COUNT, INTERVAL (when not 1), then BYSETPOS, BYMONTH,
/// BYMONTHDAY, BYWEEKNO, BYHOUR, BYMINUTE, BYSECOND, BYYEARDAY, BYDAY, WKST.
std::string write_recurrence_rule(const RecurrenceRule& rule);

/// "MO" … "SU".
std::string_view weekday_code(RuleWeekday weekday);

}  // namespace qim_app_shared::core::horlane::rrule_text
