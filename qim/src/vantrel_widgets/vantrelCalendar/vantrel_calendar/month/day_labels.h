#pragma once
// Font size and line height of day labels (day numbers, weekday names) for a
// cell, growing with the cell and the window within the colour set's limits.

#include <utility>

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// (font size, line height) in logical px for a cell of the given size (units).
std::pair<float, float> month_day_label_sizes(float cell_width, float cell_height, float font_factor,
                                              float line_factor, const LayoutContext& viewport,
                                              const DayLabelSizing& sizing);

/// A zero-thickness line drawn one device pixel wide (window units, corner form).
void push_hairline(DisplayList& list, float x0, float y0, float x1, float y1, const Rgb& colour,
                   const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
