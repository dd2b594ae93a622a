#pragma once
// The list's vertical scroll range (window units): the offset moves the
// content up and stays within [lower, upper].

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_calendar_list {

struct ListScrollRange {
  float offset = 0, lower = 0, upper = 0, visible_extent = 0, span = 0;
  bool flag = false;

  /// The range becomes 0 .. max(extent, 0) and the offset is clamped into it.
  void set_extent(float extent) {
    lower = 0;
    upper = std::max(extent, 0.0f);
    offset = std::clamp(offset, lower, upper);
  }
};

}  // namespace qim::vantrel_widgets::vantrel_calendar_list
