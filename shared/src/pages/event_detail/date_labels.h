#pragma once
// Date texts in the user's language: a day as the language writes it with
// its short weekday ("Mon, 3 Mar 2025", "Mo., 3. März 2025") and a span of days.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "languages/calendar_texts.h"

namespace qim_app_shared::pages::event_detail {

using Date = std::chrono::year_month_day;
using languages::CalendarTextSet;

/// The day with its short weekday in the locale of `texts`.
std::string format_day_label(const Date& date, const CalendarTextSet& texts);
/// One label when the dates are equal, else the two joined by " – ".
std::string format_day_range_label(const Date& first, const Date& last, const CalendarTextSet& texts);

}  // namespace qim_app_shared::pages::event_detail
