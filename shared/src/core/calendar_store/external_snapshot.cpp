// The base snapshot of external calendars: prepared off the lock on a
// worker, installed on the UI thread only if the zone did not move.

#include <algorithm>

#include "core/calendar_store/calendar_store_impl.h"

namespace qim_app_shared::core::calendar_store {

PreparedSnapshot CalendarHandle::prepare_external_snapshot(std::vector<CalendarRow> calendars,
                                                           std::vector<EventRow> events) const {
  std::shared_ptr<const CalendarDbSnapshot> current;
  ZoneRef zone = nullptr;
  {
    std::lock_guard lock(m_store->mutex);
    current = m_store->state.base;
    zone = m_store->state.time_zone;
  }

  auto candidate = std::make_shared<CalendarDbSnapshot>();
  for (CalendarRow& row : calendars) {
    if (!row.empty() && row[calendar_column::id].starts_with("external:")) {
      candidate->calendars.push_back(std::move(row));
    }
  }
  for (std::size_t p = 0; p < candidate->calendars.size(); ++p) {
    candidate->calendar_index[candidate->calendars[p][calendar_column::id]] = p;
  }
  for (EventRow& row : events) {
    StoredEvent stored(std::move(row));
    if (!stored.event().id.starts_with("external:") ||
        candidate->calendar_index.count(stored.event().calendar_id) == 0) {
      continue;
    }
    stored.zone = zone;
    candidate->events.push_back(std::move(stored));
  }
  // The current snapshot's rows were masked when it was built; compare the
  // candidate's rows after masking so that equal input gives the same object.
  candidate->rebuild_indexes(zone);
  if (candidate->calendars == current->calendars && candidate->events == current->events) {
    return PreparedSnapshot{current, current, zone};
  }
  return PreparedSnapshot{std::move(candidate), current, zone};
}

bool CalendarHandle::install_external_snapshot(std::shared_ptr<const CalendarDbSnapshot> candidate,
                                               ZoneRef prepared_zone) {
  if (!candidate) return false;
  std::lock_guard lock(m_store->mutex);
  StoreState& s = m_store->state;
  if (s.time_zone != prepared_zone) return false;
  if (candidate == s.base) return true;
  std::erase_if(s.hidden_calendars, [&](const std::string& id) {
    return id.starts_with("external:") && candidate->calendar_index.count(id) == 0;
  });
  s.base = std::move(candidate);
  s.advance_revision();
  return true;
}

}  // namespace qim_app_shared::core::calendar_store
