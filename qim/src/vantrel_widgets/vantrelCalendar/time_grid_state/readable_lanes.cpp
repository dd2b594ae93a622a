/*
 * Holds a day's overlapping boxes to as many lanes as can be read. The column limit comes from the
 * width of the event area and is passed in by the caller. Lanes are first assigned without the
 * limit; then a cluster over it is cut down, so an item keeps a lane or is counted in a
 * HiddenBoxes entry.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/readable_lanes.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kColumnGapPx = 2.0f;  // as the lanes' gap

}  // namespace

std::uint32_t readable_columns(float area_px) {
  // N columns have N - 1 gaps, so one more gap is added to the area before dividing: 604 px gives
  // 606 / 202 = 3 columns, 603 px gives 2.
  const float fit = std::floor((std::max(area_px, 0.0f) + kColumnGapPx) / (kReadableColumnPx + kColumnGapPx));
  return fit >= 2.0f && fit < 1e6f ? static_cast<std::uint32_t>(fit) : 2u;
}

ReadableLanes readable_lanes(const std::vector<TimedItem>& items, std::uint32_t columns) {
  columns = std::max(columns, 2u);
  const std::vector<EventLane> lanes = assign_event_lanes(items);
  ReadableLanes out;
  out.lanes.assign(lanes.begin(), lanes.end());
  // Items of one cluster are consecutive and share its lane count; a
  // cluster ends where the next item starts at or after every end so far.
  std::size_t begin = 0;
  while (begin < items.size()) {
    float cluster_end = items[begin].end_hour;
    std::size_t end = begin + 1;
    while (end < items.size() && items[end].start_hour < cluster_end) {
      cluster_end = std::max(cluster_end, items[end].end_hour);
      ++end;
    }
    // With two columns and lanes 0 to 3 in use, lane 0 keeps its box and lanes 1 to 3 fold into
    // column 1.
    if (lanes[begin].count > columns) {
      HiddenBoxes hidden;
      hidden.lane = EventLane{columns - 1, columns};
      for (std::size_t i = begin; i < end; ++i) {
        if (lanes[i].lane < columns - 1) {
          out.lanes[i] = EventLane{lanes[i].lane, columns};
          continue;
        }
        out.lanes[i].reset();
        if (hidden.count++ == 0) {
          hidden.first = i;
          hidden.start_hour = items[i].start_hour;
          hidden.end_hour = items[i].end_hour;
        }
        hidden.start_hour = std::min(hidden.start_hour, items[i].start_hour);
        hidden.end_hour = std::max(hidden.end_hour, items[i].end_hour);
      }
      out.hidden.push_back(hidden);
    }
    begin = end;
  }
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
