#pragma once
// The one strict "%Y-%m-%d" date text shared by the calendar store and the
// service readers, so no service has to include a widget to read a date.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace qim {

/// Strict "%Y-%m-%d": four-digit year, two-digit month and day, a real date;
/// nothing else around it.
std::optional<std::chrono::year_month_day> parse_ymd(std::string_view text);
/// "%Y-%m-%d" with a four-digit year (years beyond 9999 print in full).
std::string format_ymd(const std::chrono::year_month_day& date);

}  // namespace qim
