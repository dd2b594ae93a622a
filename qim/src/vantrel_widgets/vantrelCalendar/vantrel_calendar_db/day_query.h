#pragma once
// The events of a range of local dates, ready for the views: hidden and
// unreadable calendars dropped, private events masked as "Busy", busy blocks
// of free/busy calendars added, in one fixed order.

#include <cstdint>
#include <optional>
#include <string>

#include "vantrel_widgets/vantrelCalendar/day_source/day_item.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_rows.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar_db {

/// What the views draw of one event or busy block.
using DayEventRow = day_source::DayItem;

/// `untitled`, the title of an all-day event, or "HH:MM title".
std::string event_row_label(const EventRow& row, const std::string& untitled);
/// `format` with "{event}" replaced by `label`; `label` when it has none.
std::string waiting_row_label(const std::string& format, const std::string& label);

}  // namespace qim::vantrel_widgets::vantrel_calendar_db
