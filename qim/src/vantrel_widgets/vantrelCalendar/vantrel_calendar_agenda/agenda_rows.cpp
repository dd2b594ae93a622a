/*
 * Looks up a day's rows under one lock, asking the source on a miss. A changed revision empties
 * the whole map first.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_rows.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

DayRows AgendaRowsCache::rows(const day_source::DayRangeSource* store, Day day) {
  const std::uint64_t revision = store ? store->revision() : 0;
  const std::int64_t key = day.time_since_epoch().count();
  std::lock_guard lock(m_mutex);
  // A missing source counts as revision 0.
  if (revision != m_revision) {
    m_days.clear();
    m_revision = revision;
  }
  if (const auto it = m_days.find(key); it != m_days.end()) return it->second;
  const calendar_time::Date date{day};
  auto rows = std::make_shared<const std::vector<DayItem>>(
      store ? store->items(date, date) : std::vector<DayItem>{});
  // Clearing is harmless to callers: rows already handed out live on through their shared
  // pointers.
  if (m_days.size() >= kMaxDays) m_days.clear();
  m_days.emplace(key, rows);
  return rows;
}

std::size_t AgendaRowsCache::size() const {
  std::lock_guard lock(m_mutex);
  return m_days.size();
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
