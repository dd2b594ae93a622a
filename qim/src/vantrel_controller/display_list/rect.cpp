#include "vantrel_controller/display_list/rect.h"

#include <cmath>

namespace qim::vantrel_widgets {

bool Rect::contains(float px, float py) const {
  return std::fabs(px - x) <= width * 0.5f && std::fabs(py - y) <= height * 0.5f;
}

Rect rect_union(const Rect& base, const Rect& other) {
  float min_x = base.min_x(), min_y = base.min_y();
  float max_x = base.max_x(), max_y = base.max_y();
  // Written as "take other when it is larger" so that NaN keeps the base value.
  if (other.max_x() > max_x) max_x = other.max_x();
  if (other.max_y() > max_y) max_y = other.max_y();
  if (other.min_x() < min_x) min_x = other.min_x();
  if (other.min_y() < min_y) min_y = other.min_y();
  return Rect{(min_x + max_x) * 0.5f, (min_y + max_y) * 0.5f, max_x - min_x, max_y - min_y};
}

}  // namespace qim::vantrel_widgets
