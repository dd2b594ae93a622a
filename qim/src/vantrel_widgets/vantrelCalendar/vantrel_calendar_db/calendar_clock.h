#pragma once
// The clock the store reads, the one the calendar views read.

#include "vantrel_widgets/vantrelCalendar/calendar_time/calendar_clock.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_rows.h"

namespace qim::vantrel_widgets::vantrel_calendar_db {

using calendar_time::CalendarClock;

}  // namespace qim::vantrel_widgets::vantrel_calendar_db
