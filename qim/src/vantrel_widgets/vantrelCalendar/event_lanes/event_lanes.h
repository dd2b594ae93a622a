#pragma once
// Lays out the events of a date range (a week row of the month view, or a
// week of an exported month page) as bars packed greedily into lanes. An event
// running on from the previous week keeps its lane through a hint derived
// from that week's layout.

#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/event_lanes/event_segment.h"

namespace qim::vantrel_widgets::vantrel_calendar {

using calendar_time::Date;
using day_source::CalendarColours;
using day_source::DayItem;
using DaySource = day_source::DayRangeSource;

/// The lanes of the source's items over `first`..`last` (inclusive).
EventLaneLayout layout_event_lanes(const DaySource& store, const Date& first, const Date& last,
                                   const LaneContinuationHint& hint);
EventLaneLayout layout_event_lanes_unhinted(const DaySource& store, const Date& first, const Date& last);
/// The hint for the range after `layout`'s: lanes of the events that go on.
LaneContinuationHint lane_continuation_hint(const EventLaneLayout& layout);
/// One bar per record that touches the range, in record order.
std::vector<EventSegment> event_segments(std::span<const DayItem> records, const DaySource* store,
                                         const CalendarColours& colours, const Date& first, const Date& last);

}  // namespace qim::vantrel_widgets::vantrel_calendar
