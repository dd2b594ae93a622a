#pragma once
// Rectangles of the time grid built from edges (window units, y up).

#include <algorithm>

#include "vantrel_widgets/display_list/rect.h"

namespace qim::vantrel_widgets::vantrel_calendar {

inline Rect rect_from_edges(float left, float right, float top, float bottom) {
  return Rect{(left + right) * 0.5f, (top + bottom) * 0.5f, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f)};
}

/// `r` less `dx` on the left and right and `dy` at the top and bottom.
inline Rect rect_inset(const Rect& r, float dx, float dy) {
  return Rect{r.x, r.y, std::max(r.width - 2 * dx, 0.0f), std::max(r.height - 2 * dy, 0.0f)};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
