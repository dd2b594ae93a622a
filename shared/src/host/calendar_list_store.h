#pragma once
// The calendar store's calendars follow the signed-in account's calendar
// lists: a calendar renamed, recoloured or re-roled in the lists shows so in
// the calendar views on the next frame, not when the month's events load
// again.

#include "core/horlane/listing.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::host {

/// Puts the calendars of `lists` into the month's store while they are the
/// signed-in account's; an unchanged row list leaves the store's revision as
/// it is.
void store_listed_calendars(pages::calendar_month::CalendarContext& month, const core::horlane::CalendarLists& lists);

}  // namespace qim_app_shared::host
