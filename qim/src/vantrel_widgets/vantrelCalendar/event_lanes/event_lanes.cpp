/*
 * Turns the records of a date range into bars and stacks the bars in lanes. Each record is clipped
 * to the range and given columns counted in days from the range's first date; the bars are then
 * sorted, those with a hinted lane are placed first, and the rest take the first lane with room. A
 * finished layout yields the hint for the following range, so ranges have to be laid out in date
 * order for a long event to keep its lane.
 */
#include "vantrel_widgets/vantrelCalendar/event_lanes/event_lanes.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/utf8.h"
#include "vantrel_theme/theme.h"
#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/local_event_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using calendar_time::day_number;
using day_source::LinearRgb;

constexpr std::size_t kLabelLimit = 28;
// With the three dots a shortened label is again 28 characters long.
constexpr std::size_t kShortenedLabel = 25;
constexpr double kDayMs = 86'400'000.0;

// Counts and cuts by character, not byte, so a multi-byte character is never split. 28 characters
// stay whole; 29 become 25 and the dots.
std::string shortened_label(const std::string& label) {
  if (utf8::char_count(label) <= kLabelLimit) return label;
  return label.substr(0, utf8::byte_offset_of_char(label, kShortenedLabel)) + "...";
}

// 0 and 1 pass through unchanged, and a value between them never becomes either: 0.1 gives 1/6,
// not 0. set_fractions relies on this when it compares with 0 and 1 after snapping.
float snap_down_to_sixth(float f) {
  if (!(f > 0.0f && f < 1.0f)) return f;
  return std::clamp(std::floor(f * 6.0f), 1.0f, 5.0f) / 6.0f;
}

// The counterpart for ends: 0.4 gives 3/6, and 0.9 gives 5/6 rather than 1.
float snap_up_to_sixth(float f) {
  if (!(f > 0.0f && f < 1.0f)) return f;
  return std::clamp(std::ceil(f * 6.0f), 1.0f, 5.0f) / 6.0f;
}

/// Where in its first and last column the bar of an event spanning several
/// local days begins and ends, so bars show roughly when the event starts and
/// stops. Events within one local day, and local-date rows, fill their columns.
void set_fractions(EventSegment& seg, const DayItem& record, calendar_time::ZoneRef zone) {
  if (record.local_dates) return;
  // The end is exclusive, so the last covered millisecond decides the last day, and an event
  // ending at midnight does not reach into the next one. The smallest value is kept as it is
  // because subtracting from it would overflow.
  const std::int64_t end_minus = record.end == std::numeric_limits<std::int64_t>::min() ? record.end : record.end - 1;
  const auto start_date = calendar_time::local_date_in_zone(zone, record.start);
  const auto end_date = calendar_time::local_date_in_zone(zone, end_minus);
  // If the zone yields no date, the bar keeps its default fractions 0 and 1 and fills its columns.
  if (!start_date || !end_date || *start_date == *end_date) return;
  const auto start_second = calendar_time::local_seconds_of_day(zone, record.start);
  const auto end_second = calendar_time::local_seconds_of_day(zone, end_minus);
  if (!start_second || !end_second) return;
  const float sf = static_cast<float>(std::min(static_cast<double>(*start_second) * 1000.0 / kDayMs, 1.0));
  // Whole seconds drop the milliseconds, so 999 are added back. An end at midnight then rounds to
  // exactly 1.0f and the bar fills its last column.
  const float ef = static_cast<float>(std::min((static_cast<double>(*end_second) * 1000.0 + 999.0) / kDayMs, 1.0));
  if (record.all_day) {
    seg.start_fraction = snap_down_to_sixth(sf);
    seg.end_fraction = snap_up_to_sixth(ef);
    return;
  }
  // A timed event is cut at one end only: the end day it covers less. From 18:00 to 12:00 two days
  // later it covers 0.25 of the first day and 0.5 of the last, so the start is cut at 0.75,
  // snapped to 4/6, and the last column is filled.
  float s = 0.0f, e = ef;
  if (ef > 1.0f - sf) {
    s = sf;
    e = 1.0f;
  }
  s = snap_down_to_sixth(s);
  e = snap_up_to_sixth(e);
  // end − start, saturating: an event that ends before it starts counts as short.
  const bool under_a_day = record.end <= record.start || static_cast<std::uint64_t>(record.end) -
                                                                 static_cast<std::uint64_t>(record.start) <
                                                             86'400'000u;
  // A short event that crosses midnight is drawn as a sliver on one side, so
  // it does not look like an event of several days.
  if (under_a_day) {
    // Equal fractions make the bar one column wide in all across its two days: 23:00 to 02:00 has
    // s = 5/6 and e = 1, and e becomes 5/6.
    if (e < 1.0f && s == 0.0f && e > 0.0f) {
      s = e;
    } else if (s > 0.0f && s < 1.0f && e == 1.0f) {
      e = s;
    }
  }
  seg.start_fraction = s;
  seg.end_fraction = e;
}

EventSegmentKey segment_key(const DayItem& record) {
  // An event whose details this user may not see is shown as busy time and
  // cannot be opened: its key names no event.
  if (record.event_id && record.details_visible) return {EventSegmentKey::Event{*record.event_id}};
  return {EventSegmentKey::Busy{record.calendar_id, record.start, record.end, record.all_day}};
}

// Column order comes first because the lane search looks only at the last bar of a lane. Longer
// bars precede shorter ones from the same column and so get the upper lanes.
bool segment_less(const EventSegment& a, const EventSegment& b) {
  if (a.first != b.first) return a.first < b.first;
  // The columns are unsigned, so the comparison guards against wrapping below zero.
  const std::uint64_t span_a = a.last > a.first ? a.last - a.first : 0;
  const std::uint64_t span_b = b.last > b.first ? b.last - b.first : 0;
  if (span_a != span_b) return span_a > span_b;
  if (a.all_day != b.all_day) return a.all_day;
  if (a.start != b.start) return a.start < b.start;
  return a.label < b.label;
}

}  // namespace

std::vector<EventSegment> event_segments(std::span<const DayItem> records, const DaySource* store,
                                         const CalendarColours& colours, const Date& first, const Date& last) {
  const calendar_time::ZoneRef zone = store_zone(store);
  const auto range_first = day_number(first), range_last = day_number(last);
  const auto default_colour = vantrel_theme::theme().calendar_colours[0];
  std::vector<EventSegment> out;
  for (const DayItem& record : records) {
    // A record without a first date is dropped; one without a last date is treated as lasting one
    // day.
    const auto first_date = event_first_local_date(record.start, record.first_date, store);
    if (!first_date) continue;
    const Date last_date = event_last_local_date(record, store).value_or(*first_date);
    const auto f = day_number(*first_date), l = day_number(last_date);
    const auto a = std::max(f, range_first), b = std::min(l, range_last);
    // Drops records outside the range and those ending before their first date. Past this point a
    // <= b and neither is before the range, so the column offsets cannot be negative.
    if (b < range_first || a > range_last || f > b) continue;

    EventSegment seg;
    // The fractions describe the event's own first and last day, even if clipping removes that
    // day; the `continues_` flags mark such bars.
    set_fractions(seg, record, zone);
    const auto colour = colours.find(record.calendar_id);
    seg.colour = colour != colours.end() ? colour->second
                                         : LinearRgb{default_colour[0], default_colour[1], default_colour[2]};
    seg.text_colour = contrast_text_colour({seg.colour.r, seg.colour.g, seg.colour.b});
    seg.label = shortened_label(record.waiting ? record.waiting_title : record.label);
    seg.full_label = record.label;
    seg.waiting = record.waiting;
    seg.key = segment_key(record);
    seg.start = record.start;
    seg.all_day = record.all_day;
    seg.local_dates = record.local_dates;
    seg.first = static_cast<std::uint64_t>(a - range_first);
    seg.last = static_cast<std::uint64_t>(b - range_first);
    seg.continues_before = f < range_first;
    seg.continues_after = l > range_last;
    out.push_back(std::move(seg));
  }
  return out;
}

EventLaneLayout layout_event_lanes(const DaySource& store, const Date& first, const Date& last,
                                   const LaneContinuationHint& hint) {
  const CalendarColours colours = store.calendar_colours();
  const std::vector<DayItem> records = store.items(first, last);
  std::vector<EventSegment> segments = event_segments(records, &store, colours, first, last);
  // Stable, so bars that tie on everything compared keep the source's order.
  std::stable_sort(segments.begin(), segments.end(), segment_less);

  EventLaneLayout lanes;
  std::vector<EventSegment> set_aside;
  for (EventSegment& seg : segments) {
    const std::string* id = seg.key.event_id();
    // Only a bar running on from before the range can use a hint, and a busy block has no id to
    // look up.
    const auto hinted = seg.continues_before && id && !hint.empty() ? hint.find(*id) : hint.end();
    if (hinted == hint.end()) {
      set_aside.push_back(std::move(seg));
      continue;
    }
    // A hint for lane 2 in an empty layout creates lanes 0 and 1 empty; the second pass may fill
    // them.
    if (lanes.size() <= hinted->second) lanes.resize(hinted->second + 1);
    lanes[hinted->second].push_back(std::move(seg));
  }
  // Runs after the hinted bars are in place, so that none of these takes a lane they need.
  for (EventSegment& seg : set_aside) {
    auto lane = std::find_if(lanes.begin(), lanes.end(), [&](const std::vector<EventSegment>& l) {
      // Checking the last bar is enough: hinted bars start at column 0 and the others arrive by
      // first column. A lane whose last bar ends in column 2 accepts a bar from column 3 on.
      return l.empty() || l.back().last < seg.first;
    });
    if (lane == lanes.end()) {
      lanes.emplace_back().push_back(std::move(seg));
    } else {
      lane->push_back(std::move(seg));
    }
  }
  return lanes;
}

EventLaneLayout layout_event_lanes_unhinted(const DaySource& store, const Date& first, const Date& last) {
  return layout_event_lanes(store, first, last, LaneContinuationHint{});
}

// Busy blocks are left out for want of an id. If an id occurs in several lanes, the lowest on
// screen wins, since later lanes overwrite earlier ones.
LaneContinuationHint lane_continuation_hint(const EventLaneLayout& layout) {
  LaneContinuationHint hint;
  for (std::size_t lane = 0; lane < layout.size(); ++lane) {
    for (const EventSegment& seg : layout[lane]) {
      if (!seg.continues_after) continue;
      if (const std::string* id = seg.key.event_id()) hint[*id] = lane;
    }
  }
  return hint;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
