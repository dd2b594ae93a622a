#pragma once
// The account's saved copy on the calendar pages: read once per account on a
// worker and put into the store while it holds nothing from the service, so a
// start without the services shows what the last loads brought at once. The
// time the copy was last brought up to date stays known until a load from
// the service replaces what it showed.

#include <optional>
#include <string>

#include "languages/language.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

/// Starts reading `account`'s copy into the page's store unless it was
/// started for that account already (a reset for another account lets it
/// start again). Nothing for a blank account.
void show_saved_copy(CalendarContext& context, const std::string& account);

/// When the copy the pages show was last brought up to date; none once a
/// load from the service landed, or when no copy is shown.
std::optional<UtcTime> saved_copy_shown_since(const CalendarContext& context);
/// When what the pages show was last brought up to date, as the offline mark
/// shows it: in the display zone, written as `language` writes a date and
/// time ("18 Dec 2026, 09:30", "18.12.2026, 09:30"): the copy's time while it
/// shows, else when the service's last answer landed; empty when none.
std::string saved_copy_time_text(const CalendarContext& context, languages::Language language);
/// `since` as the offline mark writes it: in the pages' display zone, as
/// `language` writes a date and time; empty when it does not read as a day.
/// Other pages' copies (the habits) are dated by it too.
std::string updated_time_text(const CalendarContext& context, UtcTime since, languages::Language language);

}  // namespace qim_app_shared::pages::calendar_month
