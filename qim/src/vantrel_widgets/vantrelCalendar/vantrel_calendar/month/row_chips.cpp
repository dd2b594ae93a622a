#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/row_chips.h"

#include <algorithm>
#include <utility>

#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kNear = 1.2e-7f;

/// The left and right edges of `seg`'s bar on a row whose column edges are
/// `columns` (row-local window units).
std::pair<float, float> bar_edges(const ColumnEdges& columns, float row_x, const EventSegment& seg) {
  const float e0 = columns[seg.first] - row_x, e1 = columns[seg.first + 1] - row_x;
  const float f0 = columns[seg.last] - row_x, f1 = columns[seg.last + 1] - row_x;
  const float left = e0 + (seg.continues_before ? 0.0f : seg.start_fraction * (e1 - e0));
  const float right = seg.continues_after ? f1 : f0 + (f1 - f0) * seg.end_fraction;
  return {left, right};
}

PlacedChip place_chip(const RowPlacement& p, const EventSegment& seg, std::size_t lane, const LaneMetrics& m,
                      const LayoutContext& v) {
  const float px = v.px_to_units_x(1);
  const auto [left, right] = bar_edges(p.shown, p.row.x, seg);
  const float width = std::max(right - left - 2 * px, 0.0f);
  // The label's room is the bar's straight part less the label's inset, as
  // drawn, but of the bar on the settled columns, so that the text keeps its
  // size while the columns morph. A bar that starts or ends inside a day
  // (an event crossing midnight) is narrower than its days.
  const auto [settled_left, settled_right] = bar_edges(p.settled, p.row.x, seg);
  const float bar_px = std::max(v.units_to_px_x(settled_right - settled_left) - 2.0f, 0.0f) * v.scale;
  const float notch = event_box_notch_px(m.lane_height_px, bar_px, v.scale);
  float text_w = bar_px - kChipLabelInsetPx * v.scale;
  if (seg.continues_before) text_w -= notch;
  if (seg.continues_after) text_w -= notch;
  const float top = m.lane_top(lane);
  return {&seg, lane, Rect{(left + right) * 0.5f, top - m.lane_height * 0.5f, width, m.lane_height},
          std::max(text_w, 0.0f) / v.scale};
}

}  // namespace

RowPlacement row_placement(MonthViewState& w, std::int64_t index, const Rect& grid, const LayoutContext& v) {
  const float r = base_row_height(grid.height, v.height, v.scale);
  const float z = month_view_scroll_progress(w);
  const bool banded = w.zoom_enabled && w.focused_date && (w.zoom_to > kNear || z > kNear);
  const FocusSpec focus = banded && w.zoom_to > kNear
                              ? FocusSpec{FocusPlacement{week_index(w.anchor_week, *w.focused_date),
                                                         week_column(w.anchor_week, *w.focused_date)}}
                              : std::nullopt;
  RowPlacement p;
  p.week = w.anchor_week + std::chrono::days{7 * index};
  p.row = week_row_rect(w, index, grid, v.height, v.scale, z);
  p.shown = day_column_edges(w, p.week, p.row.x, p.row.width, v.width);
  p.settled = snap_column_edges(focused_column_edges(w, focus, 1.0f, p.week, p.row.x, p.row.width), p.row.x,
                                p.row.width, v.width);
  p.band_height = banded ? std::min(r, p.row.height) : p.row.height;
  return p;
}

RowChips row_chips(const RowPlacement& p, const EventLaneLayout& layout, const LayoutContext& v) {
  const float top = p.row.height * 0.5f;
  const LaneMetrics row_m = lane_metrics(top, p.row.height, v.units_to_px_y(p.row.height), v);
  const LaneMetrics band_m = lane_metrics(top, p.band_height, v.units_to_px_y(p.band_height), v);
  RowChips out;
  out.metrics = band_m.shown >= 1 ? band_m : row_m;
  out.overflow = lane_overflow(layout, row_m.shown);
  out.counts_shown = out.overflow.any() && out.overflow.drawn < row_m.shown;
  for (std::size_t k = 0; k < out.overflow.drawn; ++k) {
    for (const EventSegment& seg : layout[k]) {
      if (seg.first > 6 || seg.last > 6) continue;
      out.chips.push_back(place_chip(p, seg, k, out.metrics, v));
    }
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
