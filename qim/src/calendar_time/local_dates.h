#pragma once
// Dates, zones and text helpers of the calendar views and their data. Dates are the C++20
// calendar types; zone arithmetic (offsets, local midnights) goes through the
// system zone database and stays inside local_dates.cpp.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/ymd_date.h"
#include "calendar_time/time_types.h"

namespace qim::calendar_time {

using Date = std::chrono::year_month_day;

using qim::format_ymd;
using qim::parse_ymd;

/// Day 1 is 0001-01-01 (proleptic Gregorian).
DayNumber day_number(const Date& date);
/// None outside the years -32767 to 32767.
std::optional<Date> date_from_day_number(std::int64_t day);
std::optional<Date> add_days(const Date& date, std::int64_t days);

/// The zone of that exact name (links included); none for an empty or unknown name.
ZoneRef find_zone(std::string_view name);
/// The zone's database name; "UTC" for none.
std::string zone_name(ZoneRef zone);

/// The local date of a UTC millisecond instant in `zone` (none = UTC); none
/// when the date leaves the supported range.
std::optional<Date> local_date_in_zone(ZoneRef zone, std::int64_t utc_ms);
/// The UTC instant (ms) at which local `date` begins in `zone`: the earlier of
/// two midnights, local 01:00 when midnight is skipped, none otherwise.
std::optional<std::int64_t> local_day_start(const Date& date, ZoneRef zone);
/// Local wall-clock time of day "%H:%M" of an instant; none out of range.
std::optional<std::string> local_time_hhmm(ZoneRef zone, std::int64_t utc_ms);
/// Seconds of the local day (0 at local midnight) of an instant.
std::optional<std::int64_t> local_seconds_of_day(ZoneRef zone, std::int64_t utc_ms);

/// The end an event is shown with: 15 minutes after its start when it does
/// not end after it (saturating at the largest instant).
std::int64_t shown_end_ms(std::int64_t start_ms, std::int64_t end_ms);

/// Reads a signed decimal 64-bit instant ("+"/"-" accepted); none when the
/// text is empty, malformed or overflows.
std::optional<std::int64_t> parse_instant_ms(std::string_view text);

}  // namespace qim::calendar_time
