/*
 * Turns a scroll delta into a clamped change of the hour offset and leaves a report of it in the
 * state. The controller takes that report once, as a shift for the hour layer, and each new scroll
 * overwrites the one before.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_scroll.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qim::vantrel_widgets::vantrel_calendar {

ScrollMetrics time_grid_scroll_metrics(const TimeGridState& state) {
  ScrollMetrics m;
  m.offset = state.grid.scroll_hours;
  m.min_offset = state.grid.scroll_min;
  m.max_offset = state.grid.scroll_max;
  m.viewport_extent = kScrollHighest;
  return m;
}

float time_grid_scroll_by(TimeGridState& state, float delta, const LayoutContext& viewport) {
  constexpr float kMinHourPx = 18.0f;
  constexpr float kNoMove = 1.1920929e-7f;
  TimeGridView& g = state.grid;
  g.scroll_min = kScrollLowest;
  g.scroll_max = kScrollHighest;
  const float old = std::clamp(g.scroll_hours, g.scroll_min, g.scroll_max);
  // The floors also keep the division below from dividing by zero when the hour height is still
  // unset or tiny.
  const float step = std::max({std::fabs(state.hour_height), viewport.px_to_units_y(kMinHourPx), 0.01f});
  const float next = std::clamp(old + delta / step, g.scroll_min, g.scroll_max);
  g.scroll_hours = next;
  // Measured after clamping: from offset 16, a delta of one step stops at 16.35, so only 0.35 of a
  // step is reported and returned.
  const float applied = (next - old) * step;
  state.scroll_report = ScrollReport{std::fabs(next - old) > kNoMove, state.scroll_kind, {0.0f, applied}};
  return applied;
}

std::optional<ScrollReport> take_scroll_report(TimeGridState& state) { return std::exchange(state.scroll_report, {}); }

std::optional<OwnShift> take_time_grid_shift(TimeGridState& state) {
  const auto report = take_scroll_report(state);
  if (!report || !report->moved) return std::nullopt;
  return OwnShift{report->source_kind, report->distance[0], report->distance[1]};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
