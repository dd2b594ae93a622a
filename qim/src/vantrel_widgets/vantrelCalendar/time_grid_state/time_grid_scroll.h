#pragma once
// Scrolling a time grid over its hours: a delta in window units moves the
// offset by whole hour heights (never less than 18 px per hour, so a squeezed
// grid still scrolls at a usable pace), and what moved is reported so the
// controller can shift the retained hour layer instead of repainting it.

#include <optional>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

ScrollMetrics time_grid_scroll_metrics(const TimeGridState& state);
/// Scrolls by `delta` window units; returns the applied delta (window units).
float time_grid_scroll_by(TimeGridState& state, float delta, const LayoutContext& viewport);
/// Takes the last scroll's report, leaving none.
std::optional<ScrollReport> take_scroll_report(TimeGridState& state);
/// The report as a shift of the grid's hour layer; none when nothing moved.
std::optional<OwnShift> take_time_grid_shift(TimeGridState& state);

}  // namespace qim::vantrel_widgets::vantrel_calendar
