#pragma once
// While a day range is selected: a ring of small dots (or the colour set's
// artwork sprites) that grows in from the top-left corner of the selected
// cells within 0.18 s and then marches along their outline, the two drag
// handles (round, or the artwork's spinning drawing), and the confirm and
// cancel buttons near the start, with their hit rectangles recorded in the
// view handle.

#include <string>
#include <vector>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/palette.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"

namespace qim::vantrel_widgets::vantrel_calendar {

enum class RangeVariant : std::uint8_t { Month = 0, Agenda = 1 };

/// Appends the dots, then the handles and buttons, as two lists clipped to the grid.
void month_range_outline_paint(const CalendarViewHandle& handle, DisplayList& out,
                               const std::vector<DayCellRect>& cells, const Rect& grid, const LayoutContext& viewport,
                               const MonthColourSet& colours, RangeVariant variant, const std::string& confirm_label,
                               const std::string& cancel_label);

}  // namespace qim::vantrel_widgets::vantrel_calendar
