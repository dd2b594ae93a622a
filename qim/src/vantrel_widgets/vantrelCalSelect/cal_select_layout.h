#pragma once
// Where the date selector's header, weekday row and day cells lie; shared by
// its paint and its tap, computed afresh from the rectangle each time.

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_cal_select {

struct CalSelectLayout {
  Rect inner;
  float column = 0, header = 0, weekday_row = 0, pitch = 0;  // window units
  bool compact = false;                                      // the header of narrow selectors
  float text_scale = 1;

  float header_bottom() const { return inner.max_y() - header; }
  float grid_top() const { return header_bottom() - weekday_row; }
  /// Header cell `c` spanning `n` columns, one header high.
  Rect header_cell(int c, int n = 1) const;
  Rect day_cell(int row, int column) const;
};

CalSelectLayout cal_select_layout(const Rect& rect, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_cal_select
