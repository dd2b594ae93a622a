#pragma once
// Rectangles of the time grid built from edges (window units, y up).

#include <algorithm>

#include "vantrel_controller/display_list/rect.h"

namespace qim::vantrel_widgets::vantrel_calendar {

inline Rect rect_from_edges(float left, float right, float top, float bottom) {
  return Rect{(left + right) * 0.5f, (top + bottom) * 0.5f, std::max(right - left, 0.0f), std::max(top - bottom, 0.0f)};
}

/// A band one text line high across the middle of `r`: a label is drawn from
/// the top of its rectangle, so this centres a single line vertically.
inline Rect line_band(const Rect& r, float line_height) {
  return Rect{r.x, r.y, r.width, std::clamp(line_height, 0.0f, r.height)};
}

/// `r` less `dx` on the left and right and `dy` at the top and bottom.
inline Rect rect_inset(const Rect& r, float dx, float dy) {
  return Rect{r.x, r.y, std::max(r.width - 2 * dx, 0.0f), std::max(r.height - 2 * dy, 0.0f)};
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
