#include "core/calendar_store/event_placement.h"

#include <algorithm>
#include <limits>

#include "base/ascii_case.h"

namespace qim_app_shared::core::calendar_store {

using qim::ascii_iequals;

bool event_uses_local_dates(const EventRow& row) {
  const std::string_view kind = trim_text(row.column(event_column::kind));
  if (ascii_iequals(kind, "special_day")) return true;
  if ((kind == "recurrence_clone" || kind == "recurrence_exception") &&
      row.columns.size() >= kEventColumns && !row.columns[event_column::first_date].empty() &&
      !row.columns[event_column::end_date].empty()) {
    return true;
  }
  return false;
}

std::int64_t event_start_ms(const EventRow& row) {
  return parse_instant_ms(row.column(event_column::start)).value_or(0);
}

std::int64_t event_end_ms(const EventRow& row) {
  if (auto end = parse_instant_ms(row.column(event_column::end))) return *end;
  return event_start_ms(row);
}

std::optional<Date> event_first_day(const EventRow& row) {
  if (event_uses_local_dates(row)) return parse_ymd(trim_text(row.column(event_column::first_date)));
  return local_date_in_zone(row.zone, event_start_ms(row));
}

std::optional<Date> event_last_day(const EventRow& row) {
  if (event_uses_local_dates(row)) {
    auto first = parse_ymd(trim_text(row.column(event_column::first_date)));
    auto end = parse_ymd(trim_text(row.column(event_column::end_date)));
    if (!first || !end) return std::nullopt;
    auto last = add_days(*end, -1);
    if (!last || day_number(*last) < day_number(*first)) return std::nullopt;
    return last;
  }
  const std::int64_t start = event_start_ms(row);
  const std::int64_t end = event_end_ms(row);
  const std::int64_t end_minus =
      end == std::numeric_limits<std::int64_t>::min() ? end : end - 1;
  return local_date_in_zone(row.zone, std::max(end_minus, start));
}

bool event_covers_day(const EventRow& row, const Date& day) {
  return days_cover(event_row_days(row), day_number(day));
}

namespace {

RowDays work_out_days(const EventRow& row) {
  RowDays days;
  days.known = true;
  if (auto first = event_first_day(row)) days.first = day_number(*first);
  if (auto last = event_last_day(row)) days.last = day_number(*last);
  return days;
}

}  // namespace

void place_event_row(EventRow& row, ZoneRef zone) {
  row.zone = zone;
  row.days = work_out_days(row);
}

RowDays event_row_days(const EventRow& row) { return row.days.known ? row.days : work_out_days(row); }

bool days_cover(const RowDays& days, DayNumber day) {
  return days.first && days.last && *days.first <= day && day <= *days.last;
}

}  // namespace qim_app_shared::core::calendar_store
