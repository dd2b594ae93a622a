#include "core/calendar_store/waiting_changes_shown.h"

#include <map>
#include <optional>
#include <vector>

#include "core/horlane/event.h"
#include "core/horlane/event_row_edits.h"
#include "core/horlane/journaled_change.h"
#include "core/horlane/waiting_rows.h"

namespace qim_app_shared::core::calendar_store {

namespace hl = core::horlane;

bool remove_event(CalendarHandle& store, const std::string& id) {
  if (!store.event(id)) return false;
  store.put_event_row(EventRow{hl::cancelled_event_row(id), nullptr}, RowKind::Confirmed);
  return true;
}

WaitingChangesShown show_waiting_changes_in(CalendarHandle& store, const hl::HorlaneMutationQueue& waiting) {
  // Each event as all its waiting changes leave it, oldest first. An edit
  // applied again to the row it already produced gives the same row, so
  // bringing the store in line again changes nothing.
  std::map<std::string, hl::Texts> rows;
  // Events whose deletion waits: they are gone from the pages at once.
  std::set<std::string> deleted;
  for (const auto& record : waiting) {
    const std::string id = hl::waiting_change_event_id(record);
    if (id.empty()) continue;
    if (hl::journaled_change_deletes_event(record)) {
      rows.erase(id);
      deleted.insert(id);
      continue;
    }
    std::optional<hl::Texts> base;
    if (auto found = rows.find(id); found != rows.end()) {
      base = found->second;
    } else if (auto stored = store.event_row(id)) {
      base = stored->columns;
    }
    if (auto row = hl::waiting_event_row(record, base)) rows[id] = std::move(*row);
  }
  for (const auto& record : waiting) {
    // A change to a series shows on the occurrences it reaches.
    const std::string series = hl::waiting_change_series_id(record);
    if (series.empty()) continue;
    std::vector<EventRow> held;
    {
      const auto locked = store.lock();
      held = series_rows(locked.state(), series);
    }
    for (const EventRow& event : held) {
      const std::string id = hl::decode_event(event.columns).id;
      if (id.empty()) continue;
      if (hl::waiting_change_cancels(record, event.columns)) {
        rows.erase(id);
        deleted.insert(id);
        continue;
      }
      auto found = rows.find(id);
      if (auto row = hl::waiting_series_row(record, found != rows.end() ? found->second : event.columns)) {
        rows[id] = std::move(*row);
      }
    }
  }

  WaitingChangesShown result;
  for (const auto& id : deleted) {
    result.shown.insert(id);
    result.changed = remove_event(store, id) || result.changed;
  }
  for (auto& [id, row] : rows) {
    result.shown.insert(id);
    const auto stored = store.event_row(id);
    if (stored) {
      hl::Texts fitted = row;
      fitted.resize(stored->columns.size());
      if (fitted == stored->columns) continue;
    }
    store.put_event_row(EventRow{std::move(row), nullptr}, RowKind::Staged);
    result.changed = true;
  }
  return result;
}

}  // namespace qim_app_shared::core::calendar_store
