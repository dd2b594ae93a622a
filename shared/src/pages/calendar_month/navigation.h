#pragma once
// Moving the calendar pages to another month or to today: the month title
// changes at once, the window reload waits for its debounce.

#include <cstdint>
#include <string>

#include "languages/language.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

/// "%B %Y" of `first` with the month named in `language`.
std::string month_title_text(CalendarDate first, languages::Language language);

/// Shows the month of `date`: a new title (true when it changed), the anchor
/// and a reload sliding towards the new month.
bool calendar_view_set_month(CalendarContext& context, CalendarDate date, languages::Language language);

/// Titles the month the pages stand on afresh in `language` (the pages are
/// built, or built again in another language); the month stays.
void calendar_view_retitle(CalendarContext& context, languages::Language language);

/// Moves the page to today's month in the store's zone (the month view
/// itself follows the calendar pages' go-to-today request).
void calendar_page_goto_today(CalendarContext& context, languages::Language language);

}  // namespace qim_app_shared::pages::calendar_month
