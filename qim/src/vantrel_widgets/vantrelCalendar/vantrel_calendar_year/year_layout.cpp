/*
 * Turns a widget width and viewport into the pixel measures of one year, then into the cell edges
 * of a month and back to window units for drawing. year_layout works in logical pixels and snaps
 * its lengths at the end; month_grid and day_cell add up those integers, so both must follow the
 * same stacking order. BlockPixels then maps the pixel positions to units around the block's
 * centre.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/year_layout.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_calendar_year {

int snap_px(float logical, float scale) {
  const float v = std::round(logical * scale);  // std::round rounds half away from zero
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (!std::isfinite(v)) return 1;
  return std::max(1, static_cast<int>(std::clamp(v, 1.0f, 1.0e8f)));
}

YearLayout year_layout(float width, const LayoutContext& v, float text_scale) {
  const float w = width * 0.5f * v.width / v.scale;
  YearLayout l;
  l.columns = w >= 1100.0f ? 4 : 3;
  l.wide = w >= 700.0f;
  const float t1 = std::clamp((w - 420.0f) / 1180.0f, 0.0f, 1.0f);
  const float t2 = std::clamp((w - 420.0f) / 980.0f, 0.0f, 1.0f);
  const float side = 12.0f + 58.0f * t1;
  const float column_gap = 10.0f + 60.0f * t2;
  const float row_gap = 10.0f + 16.0f * t2;
  // In a narrow widget the gaps can make this negative; snap_px and the floor of 8 below then give
  // 8 pixels.
  const float month_width = (std::max(w - 2.0f * side, 1.0f) - static_cast<float>(l.columns - 1) * column_gap) /
                            static_cast<float>(l.columns);
  const float cell = month_width / 7.0f;
  const float f = std::max(0.9f, text_scale * std::max(v.width / v.scale, 1.0f) / 760.0f);
  const float text_size = std::clamp(std::min(f, 1.2f) * 20.0f, 16.0f, 24.0f);
  // Without weekday names a mini-month reads as a bare block of numbers.
  const float weekday_height = std::clamp(0.7f * text_size, 12.0f, 16.0f);
  const float month_height = 6.0f * cell + text_size + weekday_height;

  l.side_padding = snap_px(side, v.scale);
  l.top_padding = snap_px(12.0f, v.scale);
  l.header_height = snap_px(28.0f, v.scale);
  l.column_gap = snap_px(column_gap, v.scale);
  l.row_gap = snap_px(row_gap, v.scale);
  l.month_width = std::max(snap_px(month_width, v.scale), 8);
  l.month_height = std::max(snap_px(month_height, v.scale), 8);
  l.cell = snap_px(cell, v.scale);
  l.text_size = snap_px(text_size, v.scale);
  l.weekday_height = snap_px(weekday_height, v.scale);
  l.text_size_logical = text_size;
  l.cell_logical = cell;
  const int rows = l.rows();
  // Summed from the snapped parts that month_grid stacks, so the last row ends exactly top_padding
  // above the block's bottom.
  const int height_px =
      2 * l.top_padding + l.header_height + l.row_gap + rows * l.month_height + (rows - 1) * l.row_gap;
  l.year_height = static_cast<float>(height_px) * 2.0f / std::max(v.height, 1.0f);
  return l;
}

MonthGrid month_grid(const YearLayout& l, int m) {
  MonthGrid g;
  const int column = m % l.columns, row = m / l.columns;
  g.month.left = l.side_padding + column * (l.column_gap + l.month_width);
  g.month.top = l.top_padding + l.header_height + l.row_gap + row * (l.month_height + l.row_gap);
  g.month.right = g.month.left + l.month_width;
  g.month.bottom = g.month.top + l.month_height;
  g.weekday_top = g.month.top + std::min(l.text_size, l.month_height - 1);
  g.grid_top = std::min(g.weekday_top + l.weekday_height, g.month.bottom - 1);
  const int width = std::max(l.month_width, 8);
  const int grid_height = std::max(g.month.bottom - g.grid_top, 6);
  // Adding 3 before dividing by 7 rounds to the nearest pixel: a width of 100 gives 0, 14, 29, 43,
  // 57, 71, 86, 100. Rounding errors don't add up, and the last edge meets the width.
  for (int k = 0; k <= 7; ++k) g.column_edges[k] = g.month.left + (width * k + 3) / 7;
  for (int k = 0; k <= 6; ++k) g.row_edges[k] = g.grid_top + (grid_height * k + 3) / 6;
  return g;
}

PixelBox day_cell(const MonthGrid& g, unsigned first_weekday, unsigned day) {
  // With first_weekday 3, day 12 has index 14: column 0, row 2. The largest index is 6 + 30 = 36,
  // in the sixth row.
  const unsigned index = first_weekday + day - 1;
  const unsigned c = index % 7, r = index / 7;
  return PixelBox{g.column_edges[c], g.row_edges[r], g.column_edges[c + 1], g.row_edges[r + 1]};
}

BlockPixels::BlockPixels(const Rect& block, const LayoutContext& v)
    : width_px(block.width * 0.5f * v.width),
      height_px(block.height * 0.5f * v.height),
      viewport_width(std::max(v.width, 1.0f)),
      viewport_height(std::max(v.height, 1.0f)) {}

Rect BlockPixels::rect(float left, float top, float right, float bottom) const {
  const float l = x(left), r = x(right), t = y(top), b = y(bottom);
  return Rect{(l + r) * 0.5f, (t + b) * 0.5f, std::max(r - l, 0.0f), std::max(t - b, 0.0f)};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
