/*
 * Turns a row's date columns or its instants into a first and a last local day, both inclusive.
 * Both sources give an exclusive end, so the last day is found by stepping back one day or one
 * millisecond. place_event_row stores the result in the row and later readers take it as it is, so
 * a row whose times, kind or zone change must be placed again.
 */
#include "core/calendar_store/event_placement.h"

#include <algorithm>
#include <limits>

#include "base/ascii_case.h"
#include "base/unicode_space.h"

namespace qim_app_shared::core::calendar_store {

using qim::ascii_iequals;

bool event_uses_local_dates(const StoredEvent& row) {
  const std::string_view kind = qim::trim_unicode_space(row.event().kind);
  if (ascii_iequals(kind, "special_day")) return true;
  // Unlike the special day, these kinds must match in exact case and carry day bounds; otherwise
  // the row is placed by its instants.
  return (kind == "recurrence_clone" || kind == "recurrence_exception") && row.event().day_bounds;
}

namespace {

// A stored instant reads as it was sent: the event's number, unless the text
// was one the event does not give back (then it is read again here).
std::optional<std::int64_t> instant_ms(const StoredEvent& row, std::size_t column,
                                       const std::optional<std::int64_t>& decoded) {
  // Sent text that does not parse gives none, even if a decoded number exists, and the callers'
  // fallbacks then apply.
  if (const auto sent = row.sent_text(column)) return calendar_time::parse_instant_ms(*sent);
  return decoded;
}

// A day column, trimmed and read as the views read dates.
std::optional<calendar_time::Date> day_column(const StoredEvent& row, std::size_t column) {
  return calendar_time::parse_ymd(qim::trim_unicode_space(row.text(column)));
}

}  // namespace

std::int64_t event_start_ms(const StoredEvent& row) {
  return instant_ms(row, event_column::start, row.event().start_ms).value_or(0);
}

std::int64_t event_end_ms(const StoredEvent& row) {
  if (auto end = instant_ms(row, event_column::end, row.event().end_ms)) return *end;
  return event_start_ms(row);
}

std::optional<calendar_time::Date> event_first_date(const StoredEvent& row) { return day_column(row, event_column::first_date); }

std::optional<calendar_time::Date> event_end_date(const StoredEvent& row) { return day_column(row, event_column::end_date); }

std::optional<calendar_time::Date> event_first_day(const StoredEvent& row) {
  if (event_uses_local_dates(row)) return event_first_date(row);
  return calendar_time::local_date_in_zone(row.zone, event_start_ms(row));
}

std::optional<calendar_time::Date> event_last_day(const StoredEvent& row) {
  if (event_uses_local_dates(row)) {
    auto first = event_first_date(row);
    auto end = event_end_date(row);
    if (!first || !end) return std::nullopt;
    auto last = calendar_time::add_days(*end, -1);
    // First date 10 May with end date 11 May gives 10 May as the last day; an end date of 10 May
    // steps back to 9 May, before the first, and gives none.
    if (!last || calendar_time::day_number(*last) < calendar_time::day_number(*first)) return std::nullopt;
    return last;
  }
  const std::int64_t start = event_start_ms(row);
  const std::int64_t end = event_end_ms(row);
  // An event that ends exactly at midnight must not cover the day that begins there. The lowest
  // value is left alone because subtracting from it would overflow.
  const std::int64_t end_minus =
      end == std::numeric_limits<std::int64_t>::min() ? end : end - 1;
  // With start and end both 1000, the end steps back to 999 and the start wins, so an empty or
  // reversed span stays on its start day.
  return calendar_time::local_date_in_zone(row.zone, std::max(end_minus, start));
}

bool event_covers_day(const StoredEvent& row, const calendar_time::Date& day) {
  return days_cover(event_row_days(row), calendar_time::day_number(day));
}

namespace {

RowDays work_out_days(const StoredEvent& row) {
  RowDays days;
  // Set even when a day turns out to be none, so that this result is cached too.
  days.known = true;
  if (auto first = event_first_day(row)) days.first = calendar_time::day_number(*first);
  if (auto last = event_last_day(row)) days.last = calendar_time::day_number(*last);
  return days;
}

}  // namespace

void place_event_row(StoredEvent& row, ZoneRef zone) {
  // The zone goes in first because the days are worked out from it.
  row.zone = zone;
  row.days = work_out_days(row);
}

RowDays event_row_days(const StoredEvent& row) { return row.days.known ? row.days : work_out_days(row); }

bool days_cover(const RowDays& days, DayNumber day) {
  return days.first && days.last && *days.first <= day && day <= *days.last;
}

}  // namespace qim_app_shared::core::calendar_store
