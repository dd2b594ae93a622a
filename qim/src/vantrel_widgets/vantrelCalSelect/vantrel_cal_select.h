#pragma once
// The month the date selector shows when the user asks for today.

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_handle.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

/// The first day of the month holding today's date in the store's display
/// zone (UTC without one), the zone every calendar view takes "today" in.
/// The selector's today button turns its displayed month to it.
vantrel_calendar_db::Date local_today(const vantrel_calendar_db::CalendarHandle& store);

}  // namespace qim::vantrel_widgets::vantrel_cal_select
