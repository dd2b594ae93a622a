#pragma once
// The date and instant texts of connected calendars. Stored instants have
// one fixed form so that SQL compares them as text; reading is strict.

#include <chrono>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::external_calendars {

using Date = std::chrono::year_month_day;
using UtcTime = std::chrono::sys_time<std::chrono::nanoseconds>;

/// Reads "%Y-%m-%d": year, month and day numbers joined by hyphens, nothing
/// after the day; the date must exist.
qim::Result<Date> parse_date_text(std::string_view text);
/// "YYYY-MM-DD"; a year outside 0..9999 gets a sign and at least four digits.
std::string date_text(const Date& date);

/// Reads an RFC 3339 date-time with its offset ("Z", "z" or ±HH:MM) into UTC.
/// Errors: "premature end of input", "input contains invalid characters",
/// "trailing input", "input is out of range".
qim::Result<UtcTime> parse_rfc3339(std::string_view text);
/// "YYYY-MM-DDTHH:MM:SS.mmmZ", milliseconds cut, not rounded.
std::string utc_to_rfc3339(UtcTime time);
/// RFC 3339 with "+00:00"; fractional seconds only when not zero, in 3, 6 or
/// 9 digits (the fewest that show every non-zero digit).
std::string utc_query_text(UtcTime time);

/// The date at 00:00 UTC.
UtcTime date_midnight_utc(const Date& date);

}  // namespace qim_app_shared::external_calendars
