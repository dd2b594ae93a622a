#pragma once
// One date's events as a time grid shows them: events within the day become
// timed boxes labelled with their times, everything else (all-day events and
// events that cross midnight) becomes a row of the all-day band. Boxes that
// overlap in time share their cluster's width in lanes.

#include <cstdint>
#include <string>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_state.h"

namespace qim::vantrel_widgets::vantrel_calendar {

using EventKey = EventSegmentKey;

struct AllDayItem {
  std::string title;
  EventKey key;
  day_source::LinearRgb colour;
  std::uint32_t text_colour = 0;  // opaque black or white, ARGB
  bool all_day = false;
  bool starts_before = false;  // began on an earlier date
  bool ends_after = false;     // goes on after this date
  bool operator==(const AllDayItem&) const = default;
};

struct TimedItem {
  std::string label;
  EventKey key;
  float start_hour = 0, end_hour = 0;  // local clock hours of the date, 0..24
  day_source::LinearRgb colour;
  std::uint32_t text_colour = 0;
  bool special_day = false;
  bool operator==(const TimedItem&) const = default;
};

struct TimeGridItems {
  std::vector<AllDayItem> all_day;  // the source's order
  std::vector<TimedItem> timed;     // by start, end, then label
};

struct EventLane {
  std::uint32_t lane = 0;
  std::uint32_t count = 1;  // lanes of the item's cluster
  bool operator==(const EventLane&) const = default;
};

/// The items of `date` in `state`'s day source, coloured from `style` where a calendar has no colour.
/// "09:00–10:00 - Title" in `zone` (a title that starts with the start time
/// shows it once); the label alone when a time cannot be worked out.
std::string timed_event_label(const DayItem& row, ZoneRef zone);
/// The key a tap on `row` hands to the page; a row the user may not read is an occurrence.
EventKey event_key_of(const DayItem& row);

TimeGridItems build_time_grid_items(TimeGridState& state, const Date& date, const MonthColourSet& style);
/// Stable: by start hour, end hour, then the label's bytes.
void sort_timed_items(std::vector<TimedItem>& items);
/// One lane per sorted item: the first lane free at its start within its cluster.
std::vector<EventLane> assign_event_lanes(const std::vector<TimedItem>& items);

}  // namespace qim::vantrel_widgets::vantrel_calendar
