/*
 * Builds text rows for tests by filling named columns and leaving the others empty. A special day
 * starts as a timed event whose kind, all-day flag and dates are then overwritten, so the columns
 * the two share are set in one place. The listed calendar is the plain calendar row passed through
 * the decoder, which keeps both forms in agreement.
 */
#pragma once
// Small builders for calendar and event rows used across the store's tests.

#include <cstdint>
#include <string>
#include <vector>

#include "calendar_time/tests/test_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "calendar_time/local_dates.h"
#include "core/horlane/calendar.h"

namespace qim_app_shared::core::calendar_store::test {

using qim::calendar_time::test::local_ms;
using qim::calendar_time::test::utc_ms;
using qim::calendar_time::test::ymd;

inline EventRow timed_event(std::string id, std::string calendar, std::int64_t start,
                            std::int64_t end, std::string title = "Meeting") {
  // The row gets its full width at once, so a test can index a column such as visibility, which is
  // not filled here, without resizing first.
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
  // Start and end hold the text "0" here, not an empty one; the days come from the two date
  // columns. First 2024-05-06 with end 2024-05-08 covers the 6th and the 7th.
  EventRow row = timed_event(std::move(id), std::move(calendar), 0, 0, std::move(title));
  row.columns[event_column::kind] = "special_day";
  row.columns[event_column::all_day] = "1";
  row.columns[event_column::first_date] = std::move(first);
  row.columns[event_column::end_date] = std::move(end);
  return row;
}

inline CalendarRow calendar(std::string id, std::string role, std::string colour = "#336699") {
  CalendarRow row(23);
  row[calendar_column::id] = std::move(id);
  row[calendar_column::colour] = std::move(colour);
  row[calendar_column::role] = std::move(role);
  return row;
}

/// The same calendar as the layers above the store hand it in.
inline horlane::Calendar listed_calendar(std::string id, std::string role, std::string colour = "#336699") {
  return horlane::decode_calendar(calendar(std::move(id), std::move(role), std::move(colour)));
}

}  // namespace qim_app_shared::core::calendar_store::test
