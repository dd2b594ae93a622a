#pragma once
// Where the event lanes of a week row go: they start 26 px below the row's
// top, keep 4 px clear of its bottom, and are 16 % of the row high within
// 10…18 px with 2 px between them.

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct LaneMetrics {
  float area_top = 0, area_bottom = 0;  // layout units
  float lane_height = 0, gap = 0;       // layout units
  float lane_height_px = 0;
  std::size_t shown = 0;

  /// Top edge of lane `i`.
  float lane_top(std::size_t i) const { return area_top - float(i) * (lane_height + gap); }
};

/// Lanes of a row of `row_height_px` logical px whose top is `top` (units), sized by `sizing_height_px`.
inline LaneMetrics lane_metrics(float top, float row_height, float sizing_height_px, const LayoutContext& v) {
  LaneMetrics m;
  const float to_units = 2.0f * v.scale / std::max(v.height, 1.0f);
  m.lane_height_px = std::clamp(0.16f * sizing_height_px, 10.0f, 18.0f);
  const float gap_px = 2.0f;
  m.lane_height = m.lane_height_px * to_units;
  m.gap = gap_px * to_units;
  m.area_top = top - 26.0f * to_units;
  m.area_bottom = top - row_height + 4.0f * to_units;
  const float area_px = (m.area_top - m.area_bottom) / to_units;
  const float count = std::floor((std::max(area_px, 0.0f) + gap_px) / (m.lane_height_px + gap_px));
  m.shown = count > 0 ? static_cast<std::size_t>(count) : 0;
  return m;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
