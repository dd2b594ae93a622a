#pragma once
// Keeps the connected calendars visible on the calendar pages and fresh:
// once a frame it opens the account's external store, loads the cache into
// the calendar views whenever the zone or the cache moved, and starts a sync
// with Google when the window, the zone or the cache moved, 1,800 s after a
// success or 120 s after a failure. Failures go to the log only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "core/kdSockets/client_task/task_slot.h"
#include "external_calendars/external_calendar_load.h"
#include "external_calendars/store.h"
#include "external_calendars/sync/sync_schedule.h"
#include "host/account_switch.h"
#include "host/features/calendar/year_density/year_visible_range.h"

namespace qim_app_shared::host {

namespace ec = external_calendars;

struct ExternalCalendarCells {
  std::shared_ptr<ec::ExternalStoreSlot> context = std::make_shared<ec::ExternalStoreSlot>();
  std::optional<std::string> open_error;
  std::shared_ptr<client_task::TaskSlot<ec::ExternalCalendarLoad>> load_slot =
      std::make_shared<client_task::TaskSlot<ec::ExternalCalendarLoad>>();
  std::shared_ptr<client_task::TaskSlot<bool>> sync_slot = std::make_shared<client_task::TaskSlot<bool>>();
  std::optional<ec::SyncKey> last_sync_key;
  /// The years the year view shows; written by its visible-years callback.
  std::shared_ptr<year_density::YearVisibleRange> year_visible_range = year_density::make_year_visible_range();
  /// The monotonic clock (tests step their own).
  std::function<ec::SteadyTime()> now = [] { return std::chrono::steady_clock::now(); };
  std::unique_ptr<ec::SyncWakeTimer> timer;
};

/// What the current page shows: its kind code (0 agenda ... 4 year), the
/// calendar store and the month pages' anchor date.
struct ExternalStepPage {
  std::uint8_t page = 2;
  qim_app_shared::core::calendar_store::CalendarHandle calendar_store;
  ec::Date anchor;
};

/// The per-frame step; true when the calendar views changed.
bool external_calendar_step(ExternalCalendarCells& cells, AccountBoundState& state, const ExternalStepPage& page);

/// Whether a frame must run for connected calendars: a sync result waits,
/// a load result waits, or the cache moved since the last sync started and
/// no sync runs.
bool external_calendars_need_frame(ExternalCalendarCells& cells);

/// Forgets the old account's store and drops the results of its running
/// loads and syncs, and its calendars from the calendar views.
void forget_external_calendars(ExternalCalendarCells& cells,
                               qim_app_shared::core::calendar_store::CalendarHandle& calendar_store);

}  // namespace qim_app_shared::host
