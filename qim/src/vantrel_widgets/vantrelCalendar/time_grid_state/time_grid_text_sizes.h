#pragma once
// The grid's text grows and shrinks with the window and the widget within the
// style's limits, in whole physical pixels. Painting asks for the sizes each
// frame; they are worked out again only when a size, the scale or a metric changed.

#include <cstdint>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

TimeGridTextSizes time_grid_text_sizes(const DayLabelSizing& metrics, const Rect& widget, const LayoutContext& viewport);
/// The digest of everything the sizes depend on.
std::uint64_t time_grid_text_size_key(const DayLabelSizing& metrics, const Rect& widget, const LayoutContext& viewport);
/// The sizes through the state's cache.
TimeGridTextSizes cached_time_grid_text_sizes(TimeGridState& state, const Rect& widget, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
