/*
 * Answers a range query in two phases. Under the store mutex it gathers pointers to the rows filed
 * on the wanted days, from the staged list and from the base snapshot, and copies the labels,
 * zone, free/busy intervals and calendar roles. After the lock is released it turns each row into
 * a record according to its calendar's role, adds busy blocks for calendars with the role
 * "freebusy", and sorts the result.
 */
#include "core/calendar_store/day_query.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "base/ascii_case.h"
#include "base/log.h"
#include "base/unicode_space.h"
#include "core/calendar_store/calendar_store_impl.h"
#include "core/calendar_store/event_placement.h"

namespace qim_app_shared::core::calendar_store {

using qim::ascii_iequals;
using qim::ascii_lower;
namespace {

// Slots in the tables are positions in `rows`, so the two must belong together. An event filed
// under several days is taken once, at the first day that lists it: one covering days 10 to 12 is
// met three times in a query for 9 to 13 and appended once.
void collect(const DayTables& tables, const EventList& rows, DayNumber lo, DayNumber hi,
             std::vector<const StoredEvent*>& out) {
  std::unordered_set<std::size_t> seen;
  std::vector<std::size_t> positions;
  for (std::int64_t d = lo; d <= hi; ++d) {
    const auto* listed = tables.day_index.find(static_cast<DayNumber>(d));
    if (!listed) continue;
    for (const std::string& id : *listed) {
      const std::size_t* slot = tables.event_index.find(id);
      if (slot && seen.insert(*slot).second) positions.push_back(*slot);
    }
  }
  for (std::size_t p : positions) out.push_back(&rows[p]);
}

// The access role of a calendar the views show, trimmed and in lower case;
// none when the calendar is hidden or unknown.
std::optional<std::string> shown_role(const StoreState& s, const std::string& calendar_id) {
  const std::string_view trimmed = qim::trim_unicode_space(calendar_id);
  if (trimmed.empty() || s.hidden_calendars.count(std::string(trimmed))) return std::nullopt;
  const CalendarRow* calendar = s.find_calendar(calendar_id);
  if (!calendar) return std::nullopt;
  return ascii_lower(qim::trim_unicode_space(calendar_column_text(*calendar, calendar_column::role)));
}

// Earlier start first, then the earlier end, so 09:00 to 09:30 comes before 09:00 to 10:00; the
// ids break remaining ties.
bool record_less(const DayEventRow& a, const DayEventRow& b) {
  if (a.start != b.start) return a.start < b.start;
  if (a.end != b.end) return a.end < b.end;
  if (a.calendar_id != b.calendar_id) return a.calendar_id < b.calendar_id;
  return a.event_id < b.event_id;  // none sorts first
}

}  // namespace

// The title is tested before the all-day flag, so an untitled event shows the bare placeholder
// without a time. The time is taken in the row's own zone.
std::string event_row_label(const StoredEvent& row, const std::string& untitled) {
  const std::string& title = row.event().title;
  if (title.empty()) return untitled;
  if (row.event().all_day) return title;
  const std::string time = calendar_time::local_time_hhmm(row.zone, event_start_ms(row)).value_or("--:--");
  return time + " " + title;
}

// Replaces the first placeholder; 7 is the length of "{event}". With the format "Reply: {event}?"
// and the label "09:30 Lunch" the result is "Reply: 09:30 Lunch?". The label itself is not
// searched, so braces in a title stay.
std::string waiting_row_label(const std::string& format, const std::string& label) {
  const std::size_t at = format.find("{event}");
  if (at == std::string::npos) return label;
  return format.substr(0, at) + label + format.substr(at + 7);
}

std::vector<DayEventRow> CalendarHandle::query_event_rows_by_day_key_range(const calendar_time::Date& first,
                                                                           const calendar_time::Date& last) const {
  const auto t_begin = m_store->clock->monotonic_now();
  const DayNumber a = calendar_time::day_number(first), b = calendar_time::day_number(last);
  const DayNumber lo = std::min(a, b), hi = std::max(a, b);
  // The lists are held, not copied: a state that changes them later writes
  // to copies of their shared parts, never to these.
  std::shared_ptr<const EventList> staged;
  std::shared_ptr<const CalendarDbSnapshot> base;
  // Points into `staged` and `base`, which must therefore live until the last record is built.
  std::vector<const StoredEvent*> listed;
  std::unordered_map<std::string, std::optional<std::string>> roles;  // by calendar id
  std::string busy, untitled, waiting;
  ZoneRef zone = nullptr;
  std::vector<FreeBusyInterval> intervals;
  {
    std::lock_guard lock(m_store->mutex);
    const StoreState& s = m_store->state;
    staged = s.events;
    base = s.base;
    collect(*s.tables, *staged, lo, hi, listed);
    collect(*base->tables, base->events, lo, hi, listed);
    busy = s.busy_label;
    untitled = s.untitled_label;
    waiting = s.waiting_label;
    zone = s.time_zone;
    intervals = s.free_busy_intervals;
    // Roles are read here because shown_role needs the locked state. Each id met gets an entry, an
    // empty one for a hidden calendar, so the at() calls below find their key.
    for (const StoredEvent* row : listed) {
      const std::string& id = row->event().calendar_id;
      if (!roles.contains(id)) roles.emplace(id, shown_role(s, id));
    }
    for (const FreeBusyInterval& i : intervals) {
      if (!roles.contains(i.calendar_id)) roles.emplace(i.calendar_id, shown_role(s, i.calendar_id));
    }
  }
  const auto elapsed = m_store->clock->monotonic_now() - t_begin;
  if (elapsed >= std::chrono::milliseconds(2) && qim::log::enabled(qim::log::Level::Info)) {
    qim::log::info(kLogTarget, "calendar_db query_event_rows_by_day_key_range: total_ms=" +
                                   format_ms(elapsed) + " day_span=" +
                                   std::to_string(static_cast<std::int64_t>(hi) - lo + 1) +
                                   " row_count=" + std::to_string(listed.size()));
  }

  std::vector<DayEventRow> out;
  out.reserve(listed.size());
  for (const StoredEvent* row : listed) {
    const Event& e = row->event();
    const std::optional<std::string>& role = roles.at(e.calendar_id);
    if (!role) continue;
    DayEventRow rec;
    if (*role == "owner" || *role == "admin" || *role == "writer") {
      rec.label = event_row_label(*row, untitled);
      rec.details_visible = true;
    } else if (*role == "reader") {
      const std::string visibility = ascii_lower(qim::trim_unicode_space(e.visibility));
      if (visibility == "confidential" || visibility == "private") {
        rec.label = busy;
        rec.details_visible = false;
      } else {
        rec.label = event_row_label(*row, untitled);
        rec.details_visible = true;
      }
    } else {
      // Other roles get nothing from stored rows; "freebusy" calendars are drawn from the
      // intervals below.
      continue;
    }
    // Masked rows are not marked as waiting, since that would tell more than "busy". The plain
    // label must be saved before the format is applied to it.
    if (rec.details_visible && e.waiting) {
      rec.waiting = true;
      rec.waiting_title = rec.label;
      rec.label = waiting_row_label(waiting, rec.label);
    }
    rec.calendar_id = e.calendar_id;
    rec.event_id = e.id;
    rec.start = event_start_ms(*row);
    rec.end = event_end_ms(*row);
    rec.local_dates = event_uses_local_dates(*row);
    if (rec.local_dates) {
      rec.first_date = event_first_date(*row);
      rec.end_date = calendar_time::parse_ymd(row->text(event_column::end_date));  // read untrimmed, as sent
    }
    rec.special_day = ascii_iequals(qim::trim_unicode_space(e.kind), "special_day");
    rec.all_day = e.all_day;
    out.push_back(std::move(rec));
  }

  for (const FreeBusyInterval& interval : intervals) {
    const std::optional<std::string>& role = roles.at(interval.calendar_id);
    if (!role || *role != "freebusy") continue;
    // The end is exclusive: one millisecond less puts a block from 23:00 to 00:00 on the first day
    // alone. The smallest value is kept, because subtracting from it would overflow.
    const std::int64_t end_minus =
        interval.end_ms == INT64_MIN ? interval.end_ms : interval.end_ms - 1;
    auto start_date = calendar_time::local_date_in_zone(zone, interval.start_ms);
    // An empty block, such as start 5000 and end 5000, would end at 4999 and could fall on the day
    // before; the maximum holds it at its start.
    auto end_date = calendar_time::local_date_in_zone(zone, std::max(end_minus, interval.start_ms));
    if (!start_date || !end_date) continue;
    if (calendar_time::day_number(*start_date) > calendar_time::day_number(last) || calendar_time::day_number(*end_date) < calendar_time::day_number(first)) continue;
    DayEventRow rec;
    rec.calendar_id = interval.calendar_id;
    rec.start = interval.start_ms;
    rec.end = interval.end_ms;
    const auto start_second = calendar_time::local_seconds_of_day(zone, interval.start_ms);
    const auto end_second = calendar_time::local_seconds_of_day(zone, interval.end_ms);
    // The remainder tests are needed because local time is compared in whole seconds: half a
    // second past midnight is still second 0. A block of no length gets a time label instead.
    const bool whole_days = start_second == 0 && end_second == 0 && interval.end_ms > interval.start_ms &&
                            interval.start_ms % 1000 == 0 && interval.end_ms % 1000 == 0;
    if (whole_days) {
      rec.label = busy;
      rec.all_day = true;
    } else {
      rec.label = calendar_time::local_time_hhmm(zone, interval.start_ms).value_or("--:--") + " " + busy;
    }
    out.push_back(std::move(rec));
  }

  // Rows that compare equal, such as two identical busy blocks, keep the order they were added in.
  std::stable_sort(out.begin(), out.end(), record_less);
  return out;
}

}  // namespace qim_app_shared::core::calendar_store
