/*
 * Serves a day's rows from a per-view cache and uses them to choose the grid's opening scroll
 * position. A refresh compares the source's revision with the cached one, drops the stored days if
 * it differs, and queries the source on a miss. The scroll helper takes its rows through the same
 * cache.
 */
#include "vantrel_widgets/vantrelCalendar/time_grid/day_rows_cache.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_calendar {

std::vector<DayItem> DayRowsCache::refresh(const DaySource* store, const Date& day) {
  // Read before the rows: if the source changes in between, the newer rows are filed under the
  // older revision and the next call fetches them again.
  const std::uint64_t revision = store ? store->revision() : 0;
  std::lock_guard lock(m_mutex);
  const auto key = calendar_time::day_number(day);
  if (revision == m_revision) {
    if (auto it = m_days.find(key); it != m_days.end()) return it->second;
  } else {
    m_revision = revision;
    m_days.clear();
  }
  std::vector<DayItem> rows = store ? store->items(day, day) : std::vector<DayItem>{};
  if (m_days.size() >= kMaxDays) m_days.clear();
  m_days[key] = rows;
  return rows;
}

std::size_t DayRowsCache::size() const {
  std::lock_guard lock(m_mutex);
  return m_days.size();
}

std::vector<DayItem> refresh_day_rows_cache(TimeGridView& view, const Date& day) {
  return view.rows.refresh(view.store ? view.store.get() : nullptr, day);
}

void scroll_time_grid_to_first_event(TimeGridView& view) {
  constexpr float kDefaultHour = 9.0f;
  constexpr float kLatestHour = 16.35f;  // keeps a late first event from leaving the grid half empty
  const std::vector<DayItem> rows = refresh_day_rows_cache(view, view.shown_day);
  std::optional<float> best;
  if (view.store) {
    const DaySource* store = view.store.get();
    const ZoneRef zone = store_zone(store);
    for (const DayItem& record : rows) {
      const Date first = event_first_local_date(record.start, record.first_date, store).value_or(view.shown_day);
      const auto last = event_last_local_date(record, store);
      // No last date means a single date. A trip from the 3rd at 06:00 to the 4th at 12:00 is
      // skipped here; clipped to the 4th it would start at 0 and pull the view to midnight.
      if (last && *last != first) continue;
      if (record.all_day) continue;
      if (auto span = clip_event_to_local_day(record.start, record.end, view.shown_day, zone)) {
        best = best ? std::min(*best, span->start) : span->start;
      }
    }
  }
  // A first event at 18:00 gives 16.35, which the view's own limits may still change.
  const float hour = std::min(std::max(best.value_or(kDefaultHour), 0.0f), kLatestHour);
  view.scroll_hours = std::clamp(hour, view.scroll_min, view.scroll_max);
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
