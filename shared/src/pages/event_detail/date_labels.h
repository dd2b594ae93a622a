#pragma once
// Date texts in the user's language: a day as "Mon 3 Mar 2025", a span of
// days, and month and weekday names put into a strftime-style format.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "languages/calendar_texts.h"

namespace qim_app_shared::pages::event_detail {

using Date = std::chrono::year_month_day;
using languages::CalendarTextSet;

/// "%a %-d %b %Y" with the names of `texts`.
std::string format_day_label(const Date& date, const CalendarTextSet& texts);
/// One label when the dates are equal, else the two joined by " – ".
std::string format_day_range_label(const Date& first, const Date& last, const CalendarTextSet& texts);

/// `format` with "%B", "%b", "%A" and "%a" replaced by the names of the local
/// date of `utc_ms` at `offset_seconds` (standard plus daylight) from UTC;
/// every other item is kept for the caller's formatter. Names that hold a
/// "%" are escaped.
std::string localise_date_format(std::string_view format, std::int64_t utc_ms, std::int32_t offset_seconds,
                                 const CalendarTextSet& texts);

}  // namespace qim_app_shared::pages::event_detail
