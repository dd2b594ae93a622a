#include "pages/calendar_month/waiting_changes.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "core/horlane/client_state.h"
#include "core/horlane/event.h"
#include "core/horlane/event_row_edits.h"
#include "core/horlane/journaled_change.h"
#include "core/horlane/waiting_rows.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_sync_request.h"

namespace qim_app_shared::pages::calendar_month {

namespace hl = core::horlane;
namespace db = qim_app_shared::core::calendar_store;

namespace {

// Takes the event's row off the pages; whether there was one.
bool remove_row(CalendarHandle& store, const std::string& id) {
  if (!store.event(id)) return false;
  store.put_event_row(db::EventRow{core::horlane::cancelled_event_row(id), nullptr}, db::RowKind::Confirmed);
  return true;
}

}  // namespace

bool waiting_changes_moved(const CalendarContext& context) {
  return context.waiting_shown_version->get() != hl::waiting_horlane_mutations_version();
}

bool show_waiting_changes(CalendarContext& context) {
  CalendarHandle& store = context.store;
  auto session = hl::snapshot_calendar_session();
  // After a start, the journal's changes show before anything else reads it.
  if (session) hl::mirror_horlane_journal(session->user_uuid);
  const std::uint64_t version = hl::waiting_horlane_mutations_version();
  if (version == context.waiting_shown_version->get() && store.revision() == context.waiting_shown_revision->get()) {
    return false;
  }
  const hl::HorlaneMutationQueue waiting =
      session ? hl::waiting_horlane_mutations(session->user_uuid) : hl::HorlaneMutationQueue{};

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
    std::vector<db::EventRow> held;
    {
      const auto locked = store.lock();
      held = db::series_rows(locked.state(), series);
    }
    for (const db::EventRow& event : held) {
      const std::string id = core::horlane::decode_event(event.columns).id;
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

  bool changed = false;
  std::set<std::string> shown;
  for (const auto& id : deleted) {
    shown.insert(id);
    changed = remove_row(store, id) || changed;
  }
  for (auto& [id, row] : rows) {
    shown.insert(id);
    const auto stored = store.event_row(id);
    if (stored) {
      hl::Texts fitted = row;
      fitted.resize(stored->columns.size());
      if (fitted == stored->columns) continue;
    }
    store.put_event_row(db::EventRow{std::move(row), nullptr}, db::RowKind::Staged);
    changed = true;
  }
  // Changes no longer waiting: a new event's stand-in row goes (the
  // services' row came with their answer), and an edit or a deletion that
  // was given up shows the event as the services hold it again.
  // An occurrence whose deletion waits is gone from the store, and so from
  // the series' rows above: it stays hidden until that deletion is no
  // longer waiting.
  const bool cancellation_waits = std::any_of(waiting.begin(), waiting.end(), hl::cancels_occurrence);
  for (const auto& id : context.waiting_shown_ids->get()) {
    if (shown.count(id)) continue;
    if (cancellation_waits && !store.event(id) && !hl::is_waiting_event_id(id)) {
      shown.insert(id);
      continue;
    }
    if (hl::is_waiting_event_id(id)) {
      changed = remove_row(store, id) || changed;
    } else {
      record_changed_event_id(context, id);
      month_sync_request(context);
    }
  }
  context.waiting_shown_ids->set(std::move(shown));
  context.waiting_shown_version->set(version);
  context.waiting_shown_revision->set(store.revision());
  return changed;
}

}  // namespace qim_app_shared::pages::calendar_month
