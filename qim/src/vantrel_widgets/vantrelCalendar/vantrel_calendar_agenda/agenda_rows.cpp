#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_agenda/agenda_rows.h"

namespace qim::vantrel_widgets::vantrel_calendar_agenda {

DayRows AgendaRowsCache::rows(const vantrel_calendar_db::CalendarHandle* store, Day day) {
  const std::uint64_t revision = store ? store->revision() : 0;
  const std::int64_t key = day.time_since_epoch().count();
  std::lock_guard lock(m_mutex);
  if (revision != m_revision) {
    m_days.clear();
    m_revision = revision;
  }
  if (const auto it = m_days.find(key); it != m_days.end()) return it->second;
  const vantrel_calendar_db::Date date{day};
  auto rows = std::make_shared<const std::vector<DayEventRow>>(
      store ? store->query_event_rows_by_day_key_range(date, date) : std::vector<DayEventRow>{});
  if (m_days.size() >= kMaxDays) m_days.clear();
  m_days.emplace(key, rows);
  return rows;
}

std::size_t AgendaRowsCache::size() const {
  std::lock_guard lock(m_mutex);
  return m_days.size();
}

}  // namespace qim::vantrel_widgets::vantrel_calendar_agenda
