/*
 * Filters found events against the store and stages the remaining ones, with the check and the
 * write under one hold of the lock so that no other locked change comes between them.
 */
#include "shell/search/search_store_merge.h"

#include <unordered_set>

#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/staged_rows.h"
#include "core/calendar_store/stored_event.h"

namespace qim_app_shared::shell::search {

using ui_common::FoundEvent;

namespace db = qim_app_shared::core::calendar_store;

std::size_t insert_absent_events(db::CalendarHandle& store, std::span<const FoundEvent> found) {
  auto locked = store.lock();
  db::StoreState& s = locked.state();
  std::vector<db::StoredEvent> fresh;
  std::unordered_set<std::string> taken;
  for (const FoundEvent& event : found) {
    db::StoredEvent stored(event, s.time_zone);
    const std::string& id = stored.event().id;
    if (id.empty()) continue;

    // An id counts as held if it is in the tables, in the base's index or among the unsettled ids.
    const bool held = s.tables->id_slots.find(id) || s.base->tables->event_index.find(id) ||
                      s.unsettled_event_ids.contains(id);
    // Of two found events with the same id, the first is kept.
    if (held || !taken.insert(id).second) continue;
    fresh.push_back(std::move(stored));
  }
  const std::size_t inserted = fresh.size();
  // With nothing to add, the revision stays as it was.
  if (inserted == 0) return 0;
  db::put_staged_rows(s, std::move(fresh), db::SameId::ReplaceFirst, db::Settled::No);
  s.advance_revision();
  return inserted;
}

}  // namespace qim_app_shared::shell::search
