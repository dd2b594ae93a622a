/*
 * Turns plain arguments into rows whose columns hold text, and dates or wall-clock times into the
 * UTC milliseconds those rows use. A special day is built as a timed event first and then has some
 * columns replaced, so a change to timed_event also reaches day_event.
 */
#pragma once
// Small builders for calendar and event rows used across the store's tests.

#include <cstdint>
#include <string>
#include <vector>

#include <date/tz.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/calendar_rows.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar_db::test {

// Does not check the date: 30 February is accepted here and gives a value that is not ok().
inline Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
}

/// UTC milliseconds of a wall-clock time that exists exactly once in `zone`.
inline std::int64_t local_ms(const char* zone, int y, unsigned m, unsigned d, int h, int mi) {
  const date::local_seconds local{
      date::local_days{date::year{y} / static_cast<int>(m) / static_cast<int>(d)}.time_since_epoch() +
      std::chrono::hours{h} + std::chrono::minutes{mi}};
  // to_sys throws for a time that a clock change skips or repeats. In Paris 09:00 on 3 June 2024
  // is 07:00 UTC.
  const auto utc = date::locate_zone(zone)->to_sys(local);
  return std::chrono::duration_cast<std::chrono::milliseconds>(utc.time_since_epoch()).count();
}

// Needs no time zone data: 2 January 1970 at midnight gives 86400000.
inline std::int64_t utc_ms(int y, unsigned m, unsigned d, int h = 0, int mi = 0) {
  const auto days = std::chrono::sys_days{ymd(y, m, d)}.time_since_epoch();
  return std::chrono::duration_cast<std::chrono::milliseconds>(days + std::chrono::hours{h} +
                                                               std::chrono::minutes{mi})
      .count();
}

inline EventRow timed_event(std::string id, std::string calendar, std::int64_t start,
                            std::int64_t end, std::string title = "Meeting") {
  // Starts with every column empty; those not named below, such as the first and end dates, stay
  // so. Times are stored as decimal text.
  std::vector<std::string> c(kEventColumns);
  c[event_column::id] = std::move(id);
  c[event_column::calendar_id] = std::move(calendar);
  c[event_column::status] = "confirmed";
  c[event_column::kind] = "default";
  c[event_column::title] = std::move(title);
  c[event_column::start] = std::to_string(start);
  c[event_column::end] = std::to_string(end);
  c[event_column::all_day] = "0";
  c[event_column::transparency] = "opaque";
  return EventRow{std::move(c), nullptr};
}

/// A special day over [first, end) local dates.
inline EventRow day_event(std::string id, std::string calendar, std::string first, std::string end,
                          std::string title = "Holiday") {
  // Start and end remain "0"; the span is in the two date columns. The end date is the day after
  // the last one, so 2024-06-04 to 2024-06-05 is a single day.
  EventRow row = timed_event(std::move(id), std::move(calendar), 0, 0, std::move(title));
  row.columns[event_column::kind] = "special_day";
  row.columns[event_column::all_day] = "1";
  row.columns[event_column::first_date] = std::move(first);
  row.columns[event_column::end_date] = std::move(end);
  return row;
}

// Role and colour are both strings, so swapping them still compiles; role comes first.
inline CalendarRow calendar(std::string id, std::string role, std::string colour = "#336699") {
  // The row must be long enough for the column indexes used below, as operator[] does not grow it.
  CalendarRow row(23);
  row[calendar_column::id] = std::move(id);
  row[calendar_column::colour] = std::move(colour);
  row[calendar_column::role] = std::move(role);
  return row;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_db::test
