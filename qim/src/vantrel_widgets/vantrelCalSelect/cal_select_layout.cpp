/*
 * Splits a rectangle into a header, a weekday row and six rows of seven day cells; rectangles are
 * centred on x and y, and y grows upward, so rows are counted down from grid_top.
 */
#include "vantrel_widgets/vantrelCalSelect/cal_select_layout.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_cal_select {

// With c = 2 and n = 2 the centre lies one whole column right of column 2's left edge.
Rect CalSelectLayout::header_cell(int c, int n) const {
  const float left = inner.min_x() + column * static_cast<float>(c);
  return Rect{left + column * static_cast<float>(n) * 0.5f, inner.max_y() - header * 0.5f,
              column * static_cast<float>(n), header};
}

Rect CalSelectLayout::day_cell(int row, int c) const {
  return Rect{inner.min_x() + column * (static_cast<float>(c) + 0.5f),
              grid_top() - pitch * (static_cast<float>(row) + 0.5f), column, pitch};
}

CalSelectLayout cal_select_layout(const Rect& rect, const LayoutContext& v) {
  CalSelectLayout l;
  const float dx = v.px_to_units_x(6.0f), dy = v.px_to_units_y(6.0f);
  l.inner = Rect{rect.x, rect.y, std::max(rect.width - 2 * dx, 0.0f), std::max(rect.height - 2 * dy, 0.0f)};
  l.column = l.inner.width / 7.0f;
  l.header = std::min(v.px_to_units_y(42.0f), 0.2f * l.inner.height);
  l.weekday_row = std::min(v.px_to_units_y(28.0f), 0.13f * l.inner.height);
  // Six rows are enough for any month: six blank cells and 31 days take 37 of the 42.
  const float available = std::max((l.inner.height - l.header - l.weekday_row) / 6.0f, 0.0f);
  // Compared as plain lengths across both axes, as the selector always has.
  l.pitch = std::min(l.column, available);
  l.compact = v.units_to_px_x(l.inner.width) < 210.0f;
  const float window_px = v.width / v.scale;
  const float f = window_px < 0.9f * 760.0f ? 0.9f : window_px / 760.0f;
  const float m = std::min(v.units_to_px_x(l.column), v.units_to_px_y(l.pitch));
  // In a 760 px window f is 1: a 28 px cell gives 1, a 14 px cell 0.5, raised to 0.55.
  l.text_scale = std::clamp(std::min(1.2f, f) * m / 28.0f, 0.55f, 1.0f);
  return l;
}

}  // namespace qim::vantrel_widgets::vantrel_cal_select
