#include "vantrel_widgets/vantrelListView/scroll_extent.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_list_view {

void ScrollExtent::set_total_length(float length) { set_bounds(std::min(length, 0.0f), std::max(length, 0.0f)); }

void ScrollExtent::set_bounds(float min, float max) {
  assert(std::isfinite(min) && std::isfinite(max) && min <= max && "scroll bounds must be finite and ordered");
  m_min = min;
  m_max = max;
  m_span = std::max(max - min, 0.0f);
  m_offset = std::clamp(m_offset, m_min, m_max);
}

ScrollStep ScrollExtent::scroll_to(float target) {
  ScrollStep step;
  step.old_offset = m_offset;
  if (!std::isnan(target)) m_offset = std::clamp(target, m_min, m_max);
  step.new_offset = m_offset;
  step.delta = m_offset - step.old_offset;
  step.reached_max = m_offset >= m_max;
  return step;
}

}  // namespace qim::vantrel_widgets::vantrel_list_view
