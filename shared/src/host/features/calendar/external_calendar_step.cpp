/*
 * Keeps the external calendars shown in the calendar views up to date with their own store, one
 * step per frame. Two background tasks do the work: a sync that writes to the external store, and
 * a load that prepares a snapshot of it for display. The store's change generation links them,
 * since a new count makes the shown snapshot outdated and a load is started. Each step takes
 * finished results first and only then decides what to start, with at most one task of each kind
 * in flight.
 */
#include "host/features/calendar/external_calendar_step.h"

#include <date/tz.h>

#include "base/log.h"
#include "core/kdSockets/runtime_services.h"
#include "external_calendars/sync/external_sync.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::host {
namespace {

constexpr const char* kLogTarget = "qim_app_shared::host";

std::string zone_name(const qim_app_shared::core::calendar_store::CalendarHandle& store) {
  const auto* zone = store.time_zone();
  return zone ? std::string(zone->name()) : std::string("UTC");
}

ec::Date today_utc() { return ec::Date{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())}; }

ec::DateWindow page_window(ExternalCalendarCells& cells, const ExternalStepPage& page) {
  if (page.page == 4) {
    const auto years = cells.year_visible_range->get();
    const int anchor_year = static_cast<int>(page.anchor.year());
    // Before the year page has reported a visible range, the anchor's year serves as both ends: an
    // anchor in 2025 gives 2025 to 2025.
    const auto [a, b] = years.value_or(std::pair{anchor_year, anchor_year});
    return ec::year_page_window(a, b, today_utc());
  }
  return ec::month_pages_window(page.anchor);
}

// Takes the sync's outcome and arms the wake-up of the next due check.
void take_sync_result(ExternalCalendarCells& cells, AccountBoundState& state, const ec::ExternalCalendarStore& store) {
  auto result = cells.sync_slot->take_result();
  if (!result) return;
  state.external_sync_ok = result->has_value();
  const std::uint64_t generation = state.external_sync_timer.fetch_add(1) + 1;
  // The due check is made only when a frame runs, so an idle window needs this wake-up to reach
  // it.
  if (!cells.timer) cells.timer = std::make_unique<ec::SyncWakeTimer>([] { core::kd_sockets::wake_ui(); });
  (void)generation;  // arming replaces the older deadline: only the newest wakes
  cells.timer->arm(state.external_sync_ok ? ec::kSyncAfterSuccess : ec::kSyncAfterFailure);
  if (!*result) {
    qim::log::warn(kLogTarget, "Could not sync external calendars: " + result->error());
  } else if (state.last_sync_started && cells.last_sync_key) {
    // The sync's own writes must not start another sync.
    cells.last_sync_key->change_count = store.change_generation();
  }
}

bool take_load_result(ExternalCalendarCells& cells, AccountBoundState& state, const ExternalStepPage& page,
                      const ec::ExternalCalendarStore& store, const std::string& zone) {
  auto result = cells.load_slot->take_result();
  if (!result) return false;
  // Cleared whatever the outcome, so that the step can request the same projection again after a
  // failed or outdated load.
  state.requested_projection.reset();
  if (!*result) {
    qim::log::warn(kLogTarget, "Could not display external calendars: " + result->error());
    return false;
  }
  auto loaded = std::move(**result);
  bool installed = false;
  // A load started for another zone or an older count is not installed. The step then finds the
  // shown key outdated and starts a load for the current one in the same frame.
  if (loaded.display_time_zone == zone && loaded.request_key == store.change_generation()) {
    auto calendar_store = page.calendar_store;
    if (calendar_store.install_external_snapshot(loaded.snapshot.candidate, loaded.snapshot.zone)) {
      // Recorded only when the store accepted the snapshot; otherwise the key still differs and
      // another load follows.
      state.shown_projection = ProjectionKey{zone, loaded.request_key};
      installed = true;
    }
  }
  // The last reference to a large snapshot is never dropped on the UI thread.
  core::kd_sockets::spawn_task([snapshot = std::move(loaded.snapshot)]() mutable { snapshot = {}; });
  return installed;
}

}  // namespace

bool external_calendar_step(ExternalCalendarCells& cells, AccountBoundState& state, const ExternalStepPage& page) {
  auto opened = ec::ExternalCalendarStore::open(*cells.context);
  if (!opened) {
    // The store is opened anew on each step, so a lasting failure would log a line per frame. Each
    // message is logged once, until it changes or an open succeeds.
    if (cells.open_error != opened.error().message) {
      qim::log::warn(kLogTarget, "Could not open external calendars: " + opened.error().message);
      cells.open_error = opened.error().message;
    }
    return false;
  }
  cells.open_error.reset();
  const ec::ExternalCalendarStore store = *opened;
  const std::string zone = zone_name(page.calendar_store);
  const ec::DateWindow window = page_window(cells, page);

  take_sync_result(cells, state, store);
  const bool changed = take_load_result(cells, state, page, store, zone);

  // Read after the results were taken, so writes of a sync that has just finished lead to a load
  // in this frame.
  const ProjectionKey current{zone, store.change_generation()};
  // A load starts only if this key is neither shown nor requested and no other load is running. A
  // change during a load waits until that load's result is taken.
  if (state.shown_projection != current && state.requested_projection != current &&
      !cells.load_slot->task_status().in_flight) {
    auto calendar_store = page.calendar_store;
    auto launched = client_task::launch_task(
        cells.load_slot, languages::ui_text(texts::program::loading_external_calendar_window),
        [store, calendar_store, zone,
         key = current.change_count]() -> client_task::TaskResult<ec::ExternalCalendarLoad> {
          auto loaded = ec::load_external_calendars(store, calendar_store, zone, key);
          if (!loaded) return tl::unexpected(loaded.error().message);
          return std::move(*loaded);
        });
    if (launched) {
      // Noted only after a successful launch, so a failed one is tried again on the next step.
      state.requested_projection = current;
    } else {
      qim::log::warn(kLogTarget, "Could not start external calendar projection: " + launched.error().message);
    }
  }

  const ec::SyncKey key{window, zone, store.change_generation()};
  const auto now = cells.now();
  if (ec::external_sync_due(cells.last_sync_key, state.last_sync_started, state.external_sync_ok, key, now) &&
      !cells.sync_slot->task_status().in_flight) {
    auto launched = client_task::launch_task(
        cells.sync_slot, languages::ui_text(texts::program::syncing_external_calendars),
        [request = ec::SyncRequest{store, window.start, window.end, zone}]() -> client_task::TaskResult<bool> {
          auto synced = ec::sync_external_calendars(request);
          if (!synced) return tl::unexpected(synced.error().message);
          return true;
        });
    if (launched) {
      // Key and time are those of the launch, so the wait for the next sync counts from the start
      // of this one.
      cells.last_sync_key = key;
      state.last_sync_started = now;
    } else {
      qim::log::warn(kLogTarget, "Could not start external calendar sync: " + launched.error().message);
    }
  }
  return changed;
}

// Asks for a frame when a result is waiting, or when the store has changed since the last sync.
// While a sync runs, changes alone ask for none, because its result will.
bool external_calendars_need_frame(ExternalCalendarCells& cells) {
  if (cells.sync_slot->has_result() || cells.load_slot->has_result()) return true;
  const auto store = cells.context->current();
  if (!store || cells.sync_slot->task_status().in_flight) return false;
  return !cells.last_sync_key || cells.last_sync_key->change_count != store->change_generation();
}

void forget_external_calendars(ExternalCalendarCells& cells,
                               qim_app_shared::core::calendar_store::CalendarHandle& calendar_store) {
  cells.context->clear();
  cells.load_slot->reset();
  cells.sync_slot->reset();
  cells.last_sync_key.reset();
  cells.open_error.reset();
  // Clearing the slots and keys doesn't touch what the views show; installing an empty snapshot
  // removes the old calendars from there.
  auto empty = calendar_store.prepare_external_calendars({}, {});
  calendar_store.install_external_snapshot(empty.candidate, empty.zone);
}

}  // namespace qim_app_shared::host
