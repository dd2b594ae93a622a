#pragma once
// Today in the system's local time zone, for the widgets that have no store
// (the date selectors) and the views built without one.

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// The local date of the clock's current instant; the UTC date when the
/// system cannot convert it.
vantrel_calendar_db::Date system_local_today(const vantrel_calendar_db::CalendarClock& clock);

}  // namespace qim::vantrel_widgets::vantrel_calendar
