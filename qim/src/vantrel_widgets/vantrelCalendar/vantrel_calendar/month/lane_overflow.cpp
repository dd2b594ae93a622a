#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/lane_overflow.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_calendar {

bool LaneOverflow::any() const {
  return std::any_of(hidden.begin(), hidden.end(), [](std::size_t n) { return n > 0; });
}

LaneOverflow lane_overflow(const EventLaneLayout& layout, std::size_t fit) {
  std::size_t used = layout.size();
  while (used > 0 && layout[used - 1].empty()) --used;
  LaneOverflow out;
  if (used <= fit) {
    out.drawn = used;
    return out;
  }
  // With no room at all there is no slot for the count either; the day
  // still opens larger on a tap.
  out.drawn = fit > 0 ? fit - 1 : 0;
  for (std::size_t lane = out.drawn; lane < used; ++lane) {
    for (const EventSegment& seg : layout[lane]) {
      for (std::uint64_t d = seg.first; d <= std::min<std::uint64_t>(seg.last, 6); ++d) ++out.hidden[d];
    }
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
