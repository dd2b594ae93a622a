#pragma once
// How a calendar view names a day to a screen reader: the page gives the
// words, in the user's language, from the day and the items it shows on it.

#include <functional>
#include <span>
#include <string>

#include "day_items/day_item.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// A day's name from the day and its items in display order.
using DayNamer = std::function<std::string(Day day, std::span<const day_items::DayItem> items)>;

}  // namespace qim::vantrel_widgets::vantrel_calendar
