#pragma once
// The date windows of the habit detail page: a month is shown from its
// first day up to the earlier of the next month and the day after today.

#include <optional>
#include <string>
#include <utility>

namespace qim_app_shared::pages::wellbeing {

using DateWindow = std::pair<std::string, std::string>;  // [first, end) as "%Y-%m-%d"

/// The window of the anchor's month, cut at the day after `today`; none for
/// a month after today's or a date that cannot be read or written.
std::optional<DateWindow> month_window(const std::string& anchor, const std::string& today);
/// The window of the date's own month up to and including the date.
std::optional<DateWindow> month_to_date_window(const std::string& date);
/// The first day of the month before or after the one `window_from` starts,
/// when it lies between the start date's month and today's month.
std::optional<std::string> step_month(const std::string& window_from, const std::string& start_date,
                                      const std::string& today, bool forward);

}  // namespace qim_app_shared::pages::wellbeing
