/*
 * Offers two reads over the store's day tables and density cells. day_range_signature hashes the
 * state behind a span of dates into one number that can be compared with an earlier one;
 * year_day_counts lists daily event counts from the density entries. Both hold the store lock
 * while they walk that state, and the order in which values are hashed is part of the signature.
 */
#include "core/calendar_store/calendar_handle.h"

#include <algorithm>
#include <unordered_map>

#include "base/siphash.h"
#include "core/calendar_store/event_placement.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"

namespace qim_app_shared::core::calendar_store {

using qim::SipHasher;

namespace {

using namespace std::chrono;

// The byte 0xFF cannot occur in UTF-8, so it marks the end of a text: "ab", "c" and "a", "bc" give
// different input.
void write_text(SipHasher& h, std::string_view text) {
  h.write(text);
  h.write_u8(0xFF);
}

void write_calendar(SipHasher& h, const CalendarRow& row, const StoreState& s) {
  h.write_u64_le(row.size());
  for (const auto& col : row) write_text(h, col);
  const std::string id = row.empty() ? std::string{} : row[calendar_column::id];
  h.write_u8(s.hidden_calendars.contains(id) ? 1 : 0);
}

// The flag keeps a missing digest apart from a digest of 0.
void write_optional(SipHasher& h, const std::uint64_t* v) {
  h.write_u64_le(v ? 1 : 0);
  if (v) h.write_u64_le(*v);
}

// Needs the list sorted by day. It takes the last entry at or before `last`: with entries for days
// 10 and 14, day 12 gives the value of day 10, and day 9 gives 0.
std::uint64_t running_digest_until(const DayTables& t, DayNumber last) {
  const auto& list = t.day_digest_list;
  auto it = std::upper_bound(list.begin(), list.end(), last, [](DayNumber d, const auto& e) { return d < e.first; });
  return it == list.begin() ? 0 : std::prev(it)->second;
}

// Looks through the ids filed on the first day for a row that starts earlier; ids without a slot
// are passed over.
bool runs_in_from_before(const DayTables& t, const EventList& events, DayNumber first_day, const calendar_time::Date& first) {
  const auto* ids = t.day_index.find(first_day);
  if (!ids) return false;
  for (const auto& id : *ids) {
    const auto* slot = t.event_index.find(id);
    if (!slot) continue;
    const auto* row = events.slot(*slot);
    if (!row) continue;
    const auto start = event_first_day(*row);
    if (start && sys_days{*start} < sys_days{first}) return true;
  }
  return false;
}

std::int64_t utc_midnight_ms(sys_days d) { return duration_cast<milliseconds>(d.time_since_epoch()).count(); }

bool year_exists(int y) { return y >= -32767 && y <= 32767; }

}  // namespace

std::uint64_t CalendarHandle::day_range_signature(const calendar_time::Date& first_date, const calendar_time::Date& last_date) const {
  const sys_days first{first_date}, last{last_date};
  const auto locked = lock();
  const StoreState& s = locked.state();
  SipHasher h;
  h.write_u64_le(s.time_zone ? 1 : 0);
  if (s.time_zone) write_text(h, calendar_time::zone_name(s.time_zone));
  for (const auto& row : s.calendars) write_calendar(h, row, s);
  for (const auto& row : s.base->calendars) write_calendar(h, row, s);
  const DayTables& staged = *s.tables;
  const DayTables& base = *s.base->tables;
  for (sys_days d = first; d <= last; d += days{1}) {
    const DayNumber n = calendar_time::day_number(calendar_time::Date{d});
    write_optional(h, staged.day_digests.find(n));
    write_optional(h, base.day_digests.find(n));
  }
  const DayNumber first_n = calendar_time::day_number(first_date);
  // A row that began before the range also brings in the running digests up to the last day, from
  // both tables, whichever of them holds the row.
  if (runs_in_from_before(staged, s.event_rows(), first_n, first_date) ||
      runs_in_from_before(base, s.base->events, first_n, first_date)) {
    const DayNumber last_n = calendar_time::day_number(last_date);
    h.write_u64_le(running_digest_until(staged, last_n));
    h.write_u64_le(running_digest_until(base, last_n));
  }
  const std::int64_t lo = utc_midnight_ms(first), hi = utc_midnight_ms(last + days{1});
  for (const auto& fb : s.free_busy_intervals) {
    if (!(fb.start_ms < hi && fb.end_ms > lo)) continue;
    write_text(h, fb.calendar_id);
    h.write_u64_le(static_cast<std::uint64_t>(fb.start_ms));
    h.write_u64_le(static_cast<std::uint64_t>(fb.end_ms));
  }
  return h.finish();
}

// Returns nothing when no entry is held for the current zone, and an empty list when one is held
// but has no count to give. An entry whose role no longer matches still counts as held.
std::optional<std::vector<DayCount>> CalendarHandle::year_day_counts(int year) const {
  // The next year is needed as the end bound, so 32767 is refused too. Testing `year` first also
  // keeps `year + 1` from overflowing.
  if (!year_exists(year) || !year_exists(year + 1)) return std::vector<DayCount>{};
  const std::string zone = calendar_time::zone_name(time_zone());
  std::unordered_map<std::string, std::string> access;
  for (const auto& row : calendar_rows()) {
    const std::string& id = calendar_column_text(row, calendar_column::id);
    if (!is_calendar_visible(id)) continue;
    access[id] = calendar_column_text(row, calendar_column::role);
  }
  const DayNumber year_start = calendar_time::day_number(std::chrono::year{year} / January / 1d);
  const DayNumber next_start = calendar_time::day_number(std::chrono::year{year + 1} / January / 1d);
  std::vector<DayCount> records;
  bool counts_held = false;
  const auto locked = lock();
  for (const auto& [id, entry] : locked.state().density_entries) {
    counts_held |= entry.zone_name == zone;
    const auto role = access.find(id);
    if (entry.zone_name != zone || role == access.end() || role->second != entry.role) continue;
    const std::int64_t first = calendar_time::day_number(entry.start);
    const std::int64_t n = static_cast<std::int64_t>(entry.days.size());
    // Clips the cells to the year: if the entry starts 10 days before 1 January, reading begins at
    // cell 10. For an entry wholly outside the year `from` is not below `to`, and the loop does
    // not run.
    const std::int64_t from = std::max<std::int64_t>(0, year_start - first);
    const std::int64_t to = std::min<std::int64_t>(n, next_start - first);
    for (std::int64_t i = from; i < to; ++i) {
      const auto& day = entry.days[static_cast<std::size_t>(i)];
      if (day.events == 0 || day.stale) continue;
      records.push_back({id, calendar_time::Date{sys_days{entry.start} + days{i}}, day.events});
    }
  }
  if (!counts_held) return std::nullopt;
  return records;
}

}  // namespace qim_app_shared::core::calendar_store
