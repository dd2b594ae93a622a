#pragma once
// The event search panel's results: every frame the owner hands the list its
// entries, ordered by start, and they replace the list's entries only when
// they differ, so an unchanged result costs no repaint.

#include <vector>

#include "calendar_time/time_types.h"
#include "vantrel_widgets/vantrelCalendarList/vantrel_calendar_list.h"

namespace qim::vantrel_widgets::vantrel_calendar_list {

/// Brings `list` in step with `entries` and the display zone; true when the
/// owner must invalidate it (entries replaced or zone changed).
bool search_results_list_sync(VantrelCalendarList& list, std::vector<CalendarListEntry> entries,
                              calendar_time::ZoneRef zone);

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
