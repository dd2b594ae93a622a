#pragma once
// A month cell as a screen reader names it: its date in the language's long
// form, then how many events it holds and each as the grid labels it
// ("Tuesday, 5 January 2027, 3 events: 09:30 Standup, …").

#include <span>
#include <string>

#include "day_items/day_item.h"
#include "languages/language.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/day_namer.h"

namespace qim_app_shared::shell::pages {

/// The name of `day`'s cell holding `items` (in display order, labelled as
/// the grid draws them).
std::string month_day_name(languages::Language language, qim::vantrel_widgets::vantrel_calendar::Day day,
                           std::span<const qim::day_items::DayItem> items);
/// `month_day_name` in `language`, as the calendar views take it.
qim::vantrel_widgets::vantrel_calendar::DayNamer day_namer(languages::Language language);

}  // namespace qim_app_shared::shell::pages
