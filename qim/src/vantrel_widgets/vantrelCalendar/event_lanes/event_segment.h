#pragma once
// One event's bar within a range of days (a week row), what a tap on it
// refers to, and the lanes the bars of a range are stacked in.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "vantrel_widgets/vantrelCalendar/day_source/day_range_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {

/// What a tap on a bar refers to: an event that can be opened, or a busy
/// block (free/busy time, or an event whose details the reader may not see).
struct EventSegmentKey {
  struct Event {
    std::string event_id;
    bool operator==(const Event&) const = default;
  };
  struct Busy {
    std::string calendar_id;
    std::int64_t start = 0;  // UTC ms
    std::int64_t end = 0;
    bool all_day = false;
    bool operator==(const Busy&) const = default;
  };
  std::variant<Event, Busy> value;

  /// The event id of an `Event` key; null for a busy block.
  const std::string* event_id() const {
    const Event* e = std::get_if<Event>(&value);
    return e ? &e->event_id : nullptr;
  }
  bool operator==(const EventSegmentKey&) const = default;
};

struct EventSegment {
  std::string label;  // at most 25 characters and "..."; a waiting change's without the words saying so
  std::string full_label;  // the record's label whole, words of a waiting change included
  bool waiting = false;    // a change to the event is not sent yet
  EventSegmentKey key;
  std::int64_t start = 0;     // UTC ms
  std::uint64_t first = 0;    // first covered column, days from the range's first date
  std::uint64_t last = 0;     // last covered column
  float start_fraction = 0.0f;  // where in the `first` column the bar begins, 0..1
  float end_fraction = 1.0f;    // where in the `last` column it ends, 0..1
  day_source::LinearRgb colour;
  std::uint32_t text_colour = 0;  // opaque black or white, ARGB
  bool all_day = false;
  bool local_dates = false;
  bool continues_before = false;  // the event began before the range
  bool continues_after = false;   // the event goes on after the range
  bool operator==(const EventSegment&) const = default;
};

/// Top lane first; the bars of one lane do not share a column. A lane may be empty.
using EventLaneLayout = std::vector<std::vector<EventSegment>>;
/// Event id → the lane its bar had in the previous range.
using LaneContinuationHint = std::unordered_map<std::string, std::uint64_t>;

}  // namespace qim::vantrel_widgets::vantrel_calendar
