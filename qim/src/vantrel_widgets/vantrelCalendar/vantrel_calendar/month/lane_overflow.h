#pragma once
// A week row has room for a few lanes of event bars. When its layout holds
// more, the last lane that fits gives its place to a count per day of the
// events left out, so no event disappears without a sign.

#include <array>
#include <cstddef>

#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"

namespace qim::vantrel_widgets::vantrel_calendar {

struct LaneOverflow {
  std::size_t drawn = 0;                 // lanes whose bars are drawn, from the top
  std::array<std::size_t, 7> hidden{};   // per day column: events not drawn

  /// Whether some day has events left out (their count goes in lane `drawn`).
  bool any() const;
};

/// The lanes of `layout` drawn in a row with room for `fit` lanes. Empty
/// lanes at the bottom of the layout take no room.
LaneOverflow lane_overflow(const EventLaneLayout& layout, std::size_t fit);

}  // namespace qim::vantrel_widgets::vantrel_calendar
