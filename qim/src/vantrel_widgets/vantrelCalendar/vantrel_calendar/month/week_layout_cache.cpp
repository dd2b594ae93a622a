#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/week_layout_cache.h"

#include <algorithm>

#include "base/siphash.h"
#include "vantrel_widgets/vantrelCalendar/event_lanes/event_lanes.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/event_placement.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/local_dates.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace db = vantrel_calendar_db;

namespace {

void write_text(SipHasher& h, std::string_view text) {
  h.write(text);
  h.write_u8(0xFF);
}

void write_calendar(SipHasher& h, const db::CalendarRow& row, const db::StoreState& s) {
  h.write_u64_le(row.size());
  for (const auto& col : row) write_text(h, col);
  const std::string id = row.empty() ? std::string{} : row[db::calendar_column::id];
  h.write_u8(s.hidden_calendars.contains(id) ? 1 : 0);
}

void write_optional(SipHasher& h, const std::uint64_t* v) {
  h.write_u64_le(v ? 1 : 0);
  if (v) h.write_u64_le(*v);
}

std::uint64_t running_digest_until(const db::DayTables& t, db::DayNumber last) {
  const auto& list = t.day_digest_list;
  auto it = std::upper_bound(list.begin(), list.end(), last,
                             [](db::DayNumber d, const auto& e) { return d < e.first; });
  return it == list.begin() ? 0 : std::prev(it)->second;
}

bool runs_in_from_before(const db::DayTables& t, const db::EventList& events, db::DayNumber first_day,
                         const db::Date& first) {
  const auto* ids = t.day_index.find(first_day);
  if (!ids) return false;
  for (const auto& id : *ids) {
    const auto* slot = t.event_index.find(id);
    if (!slot) continue;
    const auto* row = events.slot(*slot);
    if (!row) continue;
    const auto start = db::event_first_day(*row);
    if (start && std::chrono::sys_days{*start} < std::chrono::sys_days{first}) return true;
  }
  return false;
}

std::int64_t utc_midnight_ms(Day d) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(d.time_since_epoch()).count();
}

}  // namespace

std::uint64_t week_signature(const db::CalendarHandle& store, Day first, Day last) {
  const auto locked = store.lock();
  const db::StoreState& s = locked.state();
  SipHasher h;
  h.write_u64_le(s.time_zone ? 1 : 0);
  if (s.time_zone) write_text(h, db::zone_name(s.time_zone));
  for (const auto& row : s.calendars) write_calendar(h, row, s);
  for (const auto& row : s.base->calendars) write_calendar(h, row, s);
  const db::DayTables& staged = *s.tables;
  const db::DayTables& base = *s.base->tables;
  for (Day d = first; d <= last; d += std::chrono::days{1}) {
    const db::DayNumber n = db::day_number(db::Date{d});
    write_optional(h, staged.day_digests.find(n));
    write_optional(h, base.day_digests.find(n));
  }
  const db::Date first_date{first};
  const db::DayNumber first_n = db::day_number(first_date);
  if (runs_in_from_before(staged, s.event_rows(), first_n, first_date) ||
      runs_in_from_before(base, s.base->events, first_n, first_date)) {
    const db::DayNumber last_n = db::day_number(db::Date{last});
    h.write_u64_le(running_digest_until(staged, last_n));
    h.write_u64_le(running_digest_until(base, last_n));
  }
  const std::int64_t lo = utc_midnight_ms(first), hi = utc_midnight_ms(last + std::chrono::days{1});
  for (const auto& fb : s.free_busy_intervals) {
    if (!(fb.start_ms < hi && fb.end_ms > lo)) continue;
    write_text(h, fb.calendar_id);
    h.write_u64_le(static_cast<std::uint64_t>(fb.start_ms));
    h.write_u64_le(static_cast<std::uint64_t>(fb.end_ms));
  }
  return h.finish();
}

std::uint64_t week_layout_cache_validate(WeekLayoutCache& cache, const db::CalendarHandle& store, Day first,
                                         Day last) {
  const std::uint64_t sig = week_signature(store, first, last);
  const auto it = cache.signatures.find(first);
  if (it == cache.signatures.end() || it->second != sig) {
    cache.signatures.erase(first);
    cache.layouts.erase(first);
  }
  return sig;
}

void week_layout_cache_set_signature(WeekLayoutCache& cache, Day week, std::uint64_t signature) {
  cache.signatures[week] = signature;
}

std::shared_ptr<const EventLaneLayout> week_layout_cache_set_layout(WeekLayoutCache& cache, Day week,
                                                                    std::shared_ptr<const EventLaneLayout> layout) {
  auto& slot = cache.layouts[week];
  return std::exchange(slot, std::move(layout));
}

std::shared_ptr<const EventLaneLayout> week_layout(WeekLayoutCache& cache, const db::CalendarHandle& store, Day week,
                                                   bool prefer_hint) {
  using std::chrono::days;
  std::lock_guard g(cache.mutex);
  const std::uint64_t sig = week_layout_cache_validate(cache, store, week, week + days{6});
  const Day prev = week - days{7};
  week_layout_cache_validate(cache, store, prev, prev + days{6});
  LaneContinuationHint hint;
  if (const auto p = cache.layouts.find(prev); p != cache.layouts.end()) hint = lane_continuation_hint(*p->second);
  const auto own = cache.layouts.find(week);
  if (own != cache.layouts.end() && !(prefer_hint && !hint.empty())) return own->second;
  const db::Date first{week}, last{week + days{6}};
  auto layout = std::make_shared<const EventLaneLayout>(
      hint.empty() ? layout_event_lanes_unhinted(store, first, last) : layout_event_lanes(store, first, last, hint));
  if (cache.layouts.size() > WeekLayoutCache::kLimit) {
    cache.layouts.clear();
    cache.signatures.clear();
  }
  week_layout_cache_set_signature(cache, week, sig);
  week_layout_cache_set_layout(cache, week, layout);
  return layout;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
