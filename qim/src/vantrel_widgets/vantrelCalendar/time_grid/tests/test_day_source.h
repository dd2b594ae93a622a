#pragma once
// What the calendar views' tests draw: a day source over a plain list of
// items and calendar colours, labelled as the application labels them. Copies
// share one list, so a test changes what a view it handed a copy draws.

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <date/tz.h>

#include "base/siphash.h"
#include "calendar_time/local_dates.h"
#include "calendar_time/tests/test_dates.h"
#include "vantrel_icon/linear_colour.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/local_event_dates.h"

namespace qim::vantrel_widgets::day_source::test {

using calendar_time::CalendarClock;
using calendar_time::Date;
using calendar_time::test::local_ms;
using calendar_time::test::utc_ms;
using calendar_time::test::ymd;

/// An item before the source labels it: with a title, it reads "HH:MM title"
/// in the source's zone (the title alone when all day), as the application
/// labels a timed event; without one, its own label.
struct TestItem {
  DayItem item;
  std::string title;
};

/// A timed event whose details the user may see.
inline TestItem timed_event(std::string id, std::string calendar, std::int64_t start, std::int64_t end,
                            std::string title = "Meeting") {
  TestItem t;
  t.item.calendar_id = std::move(calendar);
  t.item.event_id = std::move(id);
  t.item.start = start;
  t.item.end = end;
  t.item.details_visible = true;
  t.title = std::move(title);
  return t;
}

/// A special day over [first, end) local dates ("YYYY-MM-DD").
inline TestItem day_event(std::string id, std::string calendar, std::string_view first, std::string_view end,
                          std::string title = "Holiday") {
  TestItem t = timed_event(std::move(id), std::move(calendar), 0, 0, std::move(title));
  t.item.local_dates = true;
  t.item.special_day = true;
  t.item.all_day = true;
  t.item.first_date = calendar_time::parse_ymd(first);
  t.item.end_date = calendar_time::parse_ymd(end);
  return t;
}

/// Time the user may only see as busy: no details, nothing to open.
inline TestItem busy_block(std::string calendar, std::int64_t start, std::int64_t end) {
  TestItem t;
  t.item.calendar_id = std::move(calendar);
  t.item.start = start;
  t.item.end = end;
  t.title = "Busy";
  return t;
}

/// An event of a calendar the user may read but whose details are private:
/// shown as busy, opened by nobody.
inline TestItem private_event(std::string id, std::string calendar, std::int64_t start, std::int64_t end) {
  TestItem t = timed_event(std::move(id), std::move(calendar), start, end);
  t.item.details_visible = false;
  t.item.label = "Busy";
  t.title.clear();
  return t;
}

/// A calendar and its colour ("#rrggbb"; none for "").
struct TestCalendar {
  std::string id;
  std::string colour = "#336699";
};

inline TestCalendar calendar(std::string id, std::string colour = "#336699") {
  return TestCalendar{std::move(id), std::move(colour)};
}

class TestDaySource final : public DayRangeSource {
 public:
  explicit TestDaySource(std::shared_ptr<const CalendarClock> clock = {}) : m_state(std::make_shared<State>()) {
    m_state->clock = clock ? std::move(clock) : std::make_shared<const CalendarClock>();
  }

  /// This source as a view holds it; it shares the list with this one.
  std::shared_ptr<const DayRangeSource> shared() const { return std::make_shared<const TestDaySource>(*this); }

  void set_calendars(std::vector<TestCalendar> calendars) {
    m_state->calendars = std::move(calendars);
    ++m_state->revision;
  }
  void set_calendar_visible(const std::string& id, bool visible) {
    if (visible) {
      m_state->hidden.erase(id);
    } else {
      m_state->hidden.insert(id);
    }
    ++m_state->revision;
  }
  /// An empty or unknown name means UTC.
  void set_time_zone(std::string_view name) {
    m_state->zone = calendar_time::find_zone(name);
    ++m_state->revision;
  }
  /// Adds `item`, in place of the item with the same event id.
  void put(TestItem item) {
    auto& items = m_state->items;
    const auto same = std::find_if(items.begin(), items.end(), [&](const TestItem& t) {
      return item.item.event_id && t.item.event_id == item.item.event_id;
    });
    if (same != items.end()) {
      *same = std::move(item);
    } else {
      items.push_back(std::move(item));
    }
    ++m_state->revision;
  }
  void set_year_day_counts(std::optional<std::vector<DayCount>> counts) {
    m_state->year_counts = std::move(counts);
    ++m_state->revision;
  }

  std::uint64_t revision() const override { return m_state->revision; }
  ZoneRef time_zone() const override { return m_state->zone; }
  Date today() const override {
    const auto now = m_state->clock->utc_now();
    const std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    if (auto date = calendar_time::local_date_in_zone(m_state->zone, ms)) return *date;
    return Date{std::chrono::floor<std::chrono::days>(now)};
  }
  const CalendarClock& clock() const override { return *m_state->clock; }

  /// The items of visible calendars on any of the dates, by start, end,
  /// calendar and event id.
  std::vector<DayItem> items(const Date& a, const Date& b) const override {
    const auto lo = std::min(calendar_time::day_number(a), calendar_time::day_number(b));
    const auto hi = std::max(calendar_time::day_number(a), calendar_time::day_number(b));
    std::vector<DayItem> out;
    for (const TestItem& t : m_state->items) {
      if (m_state->hidden.contains(t.item.calendar_id) || !calendar_of(t.item.calendar_id)) continue;
      const auto first = vantrel_calendar::event_first_local_date(t.item.start, t.item.first_date, this);
      if (!first) continue;
      const Date last = vantrel_calendar::event_last_local_date(t.item, this).value_or(*first);
      if (calendar_time::day_number(*first) > hi || calendar_time::day_number(last) < lo) continue;
      DayItem item = t.item;
      if (!t.title.empty()) {
        item.label = item.all_day ? t.title
                                  : calendar_time::local_time_hhmm(m_state->zone, item.start).value_or("--:--") +
                                        " " + t.title;
      }
      // A change not sent yet says so as the application's store words it.
      if (item.waiting) {
        item.waiting_title = item.label;
        item.label = "Not sent yet: " + item.label;
      }
      out.push_back(std::move(item));
    }
    std::stable_sort(out.begin(), out.end(), [](const DayItem& x, const DayItem& y) {
      if (x.start != y.start) return x.start < y.start;
      if (x.end != y.end) return x.end < y.end;
      if (x.calendar_id != y.calendar_id) return x.calendar_id < y.calendar_id;
      return x.event_id < y.event_id;
    });
    return out;
  }

  /// A digest of the zone, the visible calendars' colours and the range's items.
  std::uint64_t range_signature(const Date& first, const Date& last) const override {
    SipHasher h;
    const auto text = [&h](std::string_view s) {
      h.write(s);
      h.write_u8(0xFF);
    };
    text(calendar_time::zone_name(m_state->zone));
    for (const auto& [id, colour] : calendar_colours()) {
      text(id);
      for (float c : {colour.r, colour.g, colour.b}) h.write_u64_le(static_cast<std::uint64_t>(c * 1e6f));
    }
    for (const DayItem& item : items(first, last)) {
      text(item.calendar_id);
      text(item.label);
      text(item.event_id.value_or(""));
      h.write_u64_le(static_cast<std::uint64_t>(item.start));
      h.write_u64_le(static_cast<std::uint64_t>(item.end));
      h.write_u8(static_cast<std::uint8_t>(item.all_day | item.special_day << 1 | item.details_visible << 2 |
                                           item.local_dates << 3));
      text(item.first_date ? calendar_time::format_ymd(*item.first_date) : "");
      text(item.end_date ? calendar_time::format_ymd(*item.end_date) : "");
    }
    return h.finish();
  }

  CalendarColours calendar_colours() const override {
    CalendarColours out;
    for (const TestCalendar& c : m_state->calendars) {
      if (m_state->hidden.contains(c.id)) continue;
      if (auto colour = calendar_colour(c.id)) out[c.id] = *colour;
    }
    return out;
  }
  std::optional<LinearRgb> calendar_colour(std::string_view calendar_id) const override {
    const TestCalendar* c = calendar_of(calendar_id);
    if (!c) return std::nullopt;
    const auto rgb = vantrel_icon::colour_parse_linear_rgb(c->colour);
    if (!rgb) return std::nullopt;
    return LinearRgb{(*rgb)[0], (*rgb)[1], (*rgb)[2]};
  }
  /// The counts of `year` among those set; none while none are set.
  std::optional<std::vector<DayCount>> year_day_counts(int year) const override {
    if (!m_state->year_counts) return std::nullopt;
    std::vector<DayCount> out;
    for (const DayCount& c : *m_state->year_counts)
      if (c.date.year() == std::chrono::year{year}) out.push_back(c);
    return out;
  }

 private:
  struct State {
    std::shared_ptr<const CalendarClock> clock;
    ZoneRef zone = nullptr;
    std::vector<TestCalendar> calendars;
    std::set<std::string, std::less<>> hidden;
    std::vector<TestItem> items;
    std::optional<std::vector<DayCount>> year_counts;
    std::uint64_t revision = 1;
  };

  const TestCalendar* calendar_of(std::string_view id) const {
    for (const TestCalendar& c : m_state->calendars)
      if (c.id == id) return &c;
    return nullptr;
  }

  std::shared_ptr<State> m_state;
};

}  // namespace qim::vantrel_widgets::day_source::test
