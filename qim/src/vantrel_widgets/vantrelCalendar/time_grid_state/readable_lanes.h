#pragma once
// A day's overlapping timed boxes share its width in columns. Past a few,
// each column is too narrow for its title to be read, so a cluster takes at
// most as many columns as leave each one `kReadableColumnPx` wide: the boxes
// of the lanes from the last column on give way to one "+N more" box there,
// spanning their hours.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// The narrowest column (logical px) whose box still shows a readable title.
inline constexpr float kReadableColumnPx = 200.0f;

/// The boxes of one cluster that did not get a column of their own.
struct HiddenBoxes {
  EventLane lane;                      // the cluster's last column
  float start_hour = 0, end_hour = 0;  // the hours they span together
  std::size_t count = 0;
  std::size_t first = 0;               // index of the first of them in the items
};

struct ReadableLanes {
  std::vector<std::optional<EventLane>> lanes;  // per item; none where it gave way
  std::vector<HiddenBoxes> hidden;              // per cluster that gave way, in order
};

/// How many columns an event area `area_px` wide (logical px) gives a
/// cluster: never fewer than two, so a "+N more" has a column beside a box.
std::uint32_t readable_columns(float area_px);
/// The lanes of `items` (sorted as `sort_timed_items` leaves them) with every
/// cluster held to `columns`.
ReadableLanes readable_lanes(const std::vector<TimedItem>& items, std::uint32_t columns);

}  // namespace qim::vantrel_widgets::vantrel_calendar
