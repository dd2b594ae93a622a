#pragma once
// Where a week row of the month grid stands in a paint and where its event
// chips go in it: the paint draws the chips from this, and the keys ring and
// open the chips the paint drew, at the places it drew them.

#include <cstdint>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/lane_metrics.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/lane_overflow.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// A chip's label is this many logical px narrower than the bar's straight part.
inline constexpr float kChipLabelInsetPx = 6.0f;

/// A week row as one paint lays it out (widget coordinates).
struct RowPlacement {
  Day week{};
  Rect row;
  ColumnEdges shown{};    // displayed (morphing) edges
  ColumnEdges settled{};  // edges the labels are sized on
  float band_height = 0;  // the part of the row the labels and lanes are sized for
};

/// Row `index` counted from the anchor week, in `grid`, as the paint places it now.
RowPlacement row_placement(MonthViewState& w, std::int64_t index, const Rect& grid, const LayoutContext& viewport);

/// One chip of a row: its bar, its lane, and the width its label is fitted to.
struct PlacedChip {
  const EventSegment* seg = nullptr;
  std::size_t lane = 0;
  Rect box;           // relative to the row's centre
  float text_px = 0;  // logical px, on the settled columns
};

/// The chips a row draws (the lanes above a "+N more" count) and the lanes they go in.
struct RowChips {
  LaneMetrics metrics;       // the lanes' places and sizes
  LaneOverflow overflow;     // lanes drawn and events left to the counts
  bool counts_shown = false; // whether the counts have a lane to be drawn in
  std::vector<PlacedChip> chips;
};

/// `layout` must outlive the result, whose chips point into it.
RowChips row_chips(const RowPlacement& p, const EventLaneLayout& layout, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
