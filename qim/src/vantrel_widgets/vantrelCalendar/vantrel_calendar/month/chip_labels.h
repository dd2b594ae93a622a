#pragma once
// The labels of a week row's event chips. All labels of a row are drawn at
// one font size, decided from all of them, so that the chips of a cell never
// differ in size; a title longer than its chip is cut and ends in "…". A chip
// whose change is not sent yet draws a ring before its title in place of the
// words that say so; the words stay in its run's accessible text.

#include <span>
#include <string_view>

#include "vantrel_widgets/vantrelCalendar/calendar_labels/calendar_labels.h"
#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/view_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// What ends a label cut to its chip.
inline constexpr std::string_view kChipCutMark = "\u2026";

/// One label of a row and the width it has (logical px).
struct ChipLabelRoom {
  std::string_view text;
  float width_px = 0;
};

/// The smallest size a chip label is shrunk to before it is cut instead.
float readable_chip_font(const DayLabelSizing& limits, float lane_height_px);
/// The logical px a waiting chip's ring takes before its title, gap included.
float waiting_mark_px(float lane_height_px);
/// The one size of a row's chip labels in lanes `lane_height_px` high: the
/// size its tightest label fits at, never below `readable_chip_font`.
LabelSize row_chip_label_size(std::span<const ChipLabelRoom> labels, float lane_height_px,
                              const DayLabelSizing& limits);
/// Draws `seg`'s label into `rect` (window units) at `size`, cut to end in
/// "…" where it passes `room_px` (logical px, the ring's share included); a
/// waiting chip gets its ring at the start of `rect`.
void draw_chip_label(DisplayList& list, const Rect& rect, const EventSegment& seg, float room_px, LabelSize size,
                     float lane_height_px, const LayoutContext& viewport);

}  // namespace qim::vantrel_widgets::vantrel_calendar
