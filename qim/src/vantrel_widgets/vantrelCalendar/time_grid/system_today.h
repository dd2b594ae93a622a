#pragma once
// Today in the system's local time zone, for the widgets that have no day source
// (the date selectors) and the views built without one.

#include "calendar_time/calendar_clock.h"
#include "calendar_time/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// The local date of the clock's current instant; the UTC date when the
/// system cannot convert it.
calendar_time::Date system_local_today(const calendar_time::CalendarClock& clock);

}  // namespace qim::vantrel_widgets::vantrel_calendar
