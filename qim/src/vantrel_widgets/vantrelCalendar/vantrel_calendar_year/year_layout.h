#pragma once
// The geometry of one year block: three or four columns of month grids under
// a header band, every length snapped to whole device pixels so that grid
// lines stay crisp. Pixel positions are measured from the block's top-left
// corner (y down), so a block's drawing does not depend on where it sits.

#include <array>
#include <optional>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar_year {

/// A rectangle in whole device pixels, y down; right and bottom exclusive.
struct PixelBox {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
};

struct YearLayout {
  int columns = 3;
  bool wide = false;
  // Device pixels.
  int side_padding = 0, top_padding = 0, header_height = 0, column_gap = 0, row_gap = 0;
  int month_width = 0, month_height = 0, cell = 0, text_size = 0;
  int weekday_height = 0;  // the row of weekday names between a month's title and its grid
  float text_size_logical = 16.0f;
  float cell_logical = 0.0f;
  float year_height = 0.0f;  // window units

  int rows() const { return 12 / columns; }
};

/// The layout for a widget `width` window units wide.
YearLayout year_layout(float width, const LayoutContext& viewport, float text_scale);

/// A month's cells: the month box, the top of its weekday row, the grid's
/// top, and its column and row boundaries.
struct MonthGrid {
  PixelBox month;
  int weekday_top = 0;
  int grid_top = 0;
  std::array<int, 8> column_edges{};
  std::array<int, 7> row_edges{};
};

/// The grid of month `m` (0 = January) in a block laid out by `layout`.
MonthGrid month_grid(const YearLayout& layout, int m);

/// The cell of day `day` (1-based) of a month whose first day falls on `first_weekday` (Monday 0).
PixelBox day_cell(const MonthGrid& grid, unsigned first_weekday, unsigned day);

/// Pixel positions of a block to window units relative to the block's centre.
struct BlockPixels {
  float width_px = 0, height_px = 0;  // the block's size in device pixels
  float viewport_width = 1, viewport_height = 1;

  BlockPixels(const Rect& block, const LayoutContext& viewport);
  float x(float px) const { return (px - width_px * 0.5f) * 2.0f / viewport_width; }
  float y(float py) const { return (height_px * 0.5f - py) * 2.0f / viewport_height; }
  /// Pixel edges to a window rectangle (relative to the block's centre).
  Rect rect(float left, float top, float right, float bottom) const;
  float px_x(float x_units) const { return x_units * viewport_width * 0.5f + width_px * 0.5f; }
  float px_y(float y_units) const { return height_px * 0.5f - y_units * viewport_height * 0.5f; }
};

/// Rounds half away from zero to whole pixels, at least 1.
int snap_px(float logical, float scale);

}  // namespace qim::vantrel_widgets::vantrel_calendar_year
