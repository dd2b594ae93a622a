#pragma once
// The date and instant texts of connected calendars. Stored instants have
// one fixed form so that SQL compares them as text; reading is strict.

#include <chrono>
#include <cstdint>
#include <optional>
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

/// An RFC 3339 instant over the full years 0000..9999 that its text can
/// name, which reach past what UtcTime holds (about 1678..2261).
struct WideUtcTime {
  std::chrono::sys_seconds seconds;
  std::int32_t nanoseconds = 0;  // 0..999,999,999 past `seconds`
};

/// Reads an RFC 3339 date-time with its offset ("Z", "z" or ±HH:MM) into UTC.
/// Errors: "premature end of input", "input contains invalid characters",
/// "trailing input", "input is out of range".
qim::Result<WideUtcTime> parse_rfc3339_wide(std::string_view text);
/// parse_rfc3339_wide for callers that keep UtcTime: an instant UtcTime cannot
/// hold also fails with "input is out of range".
qim::Result<UtcTime> parse_rfc3339(std::string_view text);
/// The instant as UtcTime; nothing when UtcTime cannot hold it.
std::optional<UtcTime> utc_time_of(const WideUtcTime& instant);
/// The instant, moved to the nearest whole day UtcTime holds when it lies
/// beyond; for window bounds, where "before everything" is all that counts.
UtcTime utc_time_clamped(std::chrono::sys_time<std::chrono::milliseconds> instant);
/// "YYYY-MM-DDTHH:MM:SS.mmmZ", milliseconds cut, not rounded.
std::string utc_to_rfc3339(UtcTime time);
/// RFC 3339 with "+00:00"; fractional seconds only when not zero, in 3, 6 or
/// 9 digits (the fewest that show every non-zero digit).
std::string utc_query_text(UtcTime time);

/// The date at 00:00 UTC, clamped as utc_time_clamped.
UtcTime date_midnight_utc(const Date& date);

}  // namespace qim_app_shared::external_calendars
