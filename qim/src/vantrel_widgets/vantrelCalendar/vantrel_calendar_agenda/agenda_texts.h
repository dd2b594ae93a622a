#pragma once
// The agenda's texts: week titles, day labels and what an event box says.

#include <string>

#include "calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"
#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

using calendar_localization::CalendarTextSet;
using vantrel_calendar::Day;

/// "5 Jan - 11 Jan 2026": only the Sunday carries the year.
std::string week_title(const CalendarTextSet& texts, Day monday);
/// "Mon 5 Jan".
std::string day_label(const CalendarTextSet& texts, Day day);
/// "09:00–10:00 - Title" for a timed one-day row, else the title; times in `zone`.
std::string event_box_text(const day_source::DayItem& row, calendar_time::ZoneRef zone);

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
