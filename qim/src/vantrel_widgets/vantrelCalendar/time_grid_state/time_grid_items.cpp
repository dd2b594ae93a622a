/*
 * Turns the day rows of one date into all-day rows and timed boxes, then spreads overlapping boxes
 * over lanes. build_time_grid_items settles each row's colour, label, key and local dates before
 * choosing its list, and sorts only the timed one. assign_event_lanes depends on that order, and
 * its result runs parallel to the items by index, so the two must not be reordered separately.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_items.h"

#include <algorithm>
#include <compare>
#include <limits>

#include "vantrel_widgets/vantrelCalendar/text_contrast/text_contrast.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/grid_style.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using calendar_time::day_number;
using day_source::DayItem;
using day_source::LinearRgb;

}  // namespace

std::string timed_event_label(const DayItem& row, ZoneRef zone) {
  const std::int64_t end = calendar_time::shown_end_ms(row.start, row.end);
  const auto from = calendar_time::local_time_hhmm(zone, row.start);
  const auto to = calendar_time::local_time_hhmm(zone, end);
  if (!from || !to) return row.label;
  std::string_view rest = row.label;
  // With a start of 09:00, "09:00 Standup" is cut to "Standup". The space is required so that a
  // title like "09:00-ish plan" stays whole, and the size test comes first to keep the index in
  // range.
  if (rest.size() > from->size() && rest.starts_with(*from) && rest[from->size()] == ' ') {
    rest.remove_prefix(from->size() + 1);
  }
  return *from + "\u2013" + *to + " - " + std::string(rest);
}

EventKey event_key_of(const DayItem& row) {
  // A row the user may not read is never keyed by its event id: opening it
  // would show what the calendar's owner hid.
  if (row.event_id && row.details_visible) return EventKey{EventKey::Event{*row.event_id}};
  // Rows without an event id come here too. Two such rows with equal calendar, times and all-day
  // flag get equal keys.
  return EventKey{EventKey::Busy{row.calendar_id, row.start, row.end, row.all_day}};
}

TimeGridItems build_time_grid_items(TimeGridState& state, const Date& date, const MonthColourSet& style) {
  TimeGridItems items;
  const std::vector<DayItem> rows = refresh_day_rows_cache(state.grid, date);
  if (rows.empty()) return items;
  const DaySource* store = state.grid.store ? state.grid.store.get() : nullptr;
  const auto colours = store ? store->calendar_colours() : std::unordered_map<std::string, LinearRgb>{};
  const ZoneRef zone = store_zone(store);
  const auto& fallback = grid_style::default_event_colour(style);
  for (const DayItem& row : rows) {
    const auto found = colours.find(row.calendar_id);
    const LinearRgb colour = found != colours.end() ? found->second : LinearRgb{fallback[0], fallback[1], fallback[2]};
    const std::uint32_t text = contrast_text_colour({colour.r, colour.g, colour.b});
    const Date first = event_first_local_date(row.start, row.first_date, store).value_or(date);
    // An unknown first date falls back to the shown date and an unknown last date to the first, so
    // a row with neither counts as lying within one day.
    const Date last = event_last_local_date(row, store).value_or(first);
    // An event from 22:00 to 01:00 has two dates and goes to the band: on the first date
    // ends_after is set, on the second starts_before.
    if (first == last && !row.all_day) {
      const auto span = clip_event_to_local_day(row.start, row.end, date, zone);
      if (!span) continue;
      items.timed.push_back({timed_event_label(row, zone), event_key_of(row), span->start, span->end, colour, text,
                             row.special_day});
    } else {
      items.all_day.push_back({row.label, event_key_of(row), colour, text, row.all_day,
                               day_number(first) < day_number(date), day_number(date) < day_number(last)});
    }
  }
  if (items.timed.size() >= 2) sort_timed_items(items.timed);
  return items;
}

void sort_timed_items(std::vector<TimedItem>& items) {
  std::stable_sort(items.begin(), items.end(), [](const TimedItem& a, const TimedItem& b) {
    // strong_order ranks every float, NaN included. A plain `<` would not, and the sort needs a
    // consistent order.
    if (auto c = std::strong_order(a.start_hour, b.start_hour); c != 0) return c < 0;
    if (auto c = std::strong_order(a.end_hour, b.end_hour); c != 0) return c < 0;
    return a.label < b.label;
  });
}

std::vector<EventLane> assign_event_lanes(const std::vector<TimedItem>& items) {
  std::vector<EventLane> lanes(items.size());
  std::size_t begin = 0;
  // Each pass handles one cluster, which grows while the next item starts before the latest end so
  // far. For 9:00-10:00, 9:30-11:00 and 10:00-10:30 the lanes are 0, 1 and 0, since lane 0 is free
  // again at 10:00, and all three get a count of 2.
  while (begin < items.size()) {
    std::vector<float> ends;
    float cluster_end = items[begin].end_hour;
    std::size_t i = begin;
    // The first item is let in unconditionally: one with equal start and end would otherwise fail
    // the test, and the outer loop would never advance.
    for (; i < items.size() && (i == begin || items[i].start_hour < cluster_end); ++i) {
      cluster_end = std::max(cluster_end, items[i].end_hour);
      auto free = std::find_if(ends.begin(), ends.end(), [&](float end) { return !(end > items[i].start_hour); });
      if (free == ends.end()) {
        lanes[i].lane = static_cast<std::uint32_t>(ends.size());
        ends.push_back(items[i].end_hour);
      } else {
        lanes[i].lane = static_cast<std::uint32_t>(free - ends.begin());
        *free = items[i].end_hour;
      }
    }
    const auto count = static_cast<std::uint32_t>(std::max<std::size_t>(ends.size(), 1));
    for (std::size_t j = begin; j < i; ++j) lanes[j].count = count;
    begin = i;
  }
  return lanes;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
