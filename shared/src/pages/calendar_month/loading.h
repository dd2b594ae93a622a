#pragma once
// The month page's event-window load. On a worker it registers this
// installation as a sync client when needed, loads every window of the range
// in one call, refreshes the store's calendars, zone and busy intervals,
// pages and applies each window (or its recurrence projection), records the
// windows now current, wakes the UI and acknowledges what the service asked.
// The task writes the store itself; its result is only a small outcome. A
// load overtaken by a calendar mutation or a newer load stops at once.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/locked_cell.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/horlane/client_state.h"
#include "core/horlane/event_windows.h"
#include "core/horlane/rows.h"
#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::pages::calendar_month {

using core::horlane::EventWindowRequest;
using qim_app_shared::core::calendar_store::CalendarHandle;

/// A value shared with the page behind its own mutex.
template <class T>
using SharedCell = qim::LockedCell<T>;

struct EventWindowLoad {
  std::string window_key;
  core::horlane::SessionCredentials credentials;
  std::string sync_owner_id;
  std::string client_id;
  std::string sync_cursor = "v4:0";
  std::string registration_key;
  std::vector<EventWindowRequest> requests;
  std::vector<core::horlane::Calendar> own_calendars;
  std::vector<core::horlane::Calendar> shared_calendars;
  std::string zone_name = "UTC";
  std::vector<std::string> calendar_ids;  // sorted, unique
  std::vector<std::string> projection_scope;
  CalendarHandle store = CalendarHandle::create();  // the page passes its shared store
  std::shared_ptr<SharedCell<std::uint64_t>> load_generation;
  std::shared_ptr<SharedCell<std::optional<std::string>>> registered_key;
  std::shared_ptr<SharedCell<std::uint64_t>> min_load_gap_ms;
  std::shared_ptr<SharedCell<std::int32_t>> month_radius;
  std::uint64_t expected_epoch = 0;
  std::uint64_t generation_at_launch = 0;
  std::uint64_t page_revision = 0;
  core::horlane::Date first_date;
  core::horlane::Date end_date;  // exclusive
  core::horlane::Date anchor_date;
  bool needs_registration = true;
  std::int8_t direction = 0;
};

struct EventWindowOutcome {
  std::string window_key;
  std::string sync_token;  // of the last window applied in this run
  std::string status = "current";
  std::vector<std::string> projection_scope;
  std::uint64_t generation_at_launch = 0;
  std::uint64_t page_revision = 0;
  bool incomplete = false;
  bool superseded = false;
};

using EventWindowSlot = client_task::TaskSlot<EventWindowOutcome>;

/// True when a mutation is pending or happened since the load was built, or
/// the page has started a newer load.
bool load_is_superseded(const CalendarHandle& store, std::uint64_t expected_epoch,
                        const SharedCell<std::uint64_t>& load_generation,
                        std::uint64_t generation_at_launch);
EventWindowOutcome superseded_outcome(const EventWindowLoad& load);

/// The task body; the error is the display text of what ended the run.
client_task::TaskResult<EventWindowOutcome> load_event_windows(EventWindowLoad load);
void event_window_task(std::shared_ptr<EventWindowSlot> slot, std::uint64_t generation,
                       EventWindowLoad load);
/// Starts the load on a worker; "task already in progress" when one runs.
qim::Result<void> start_event_window_load(std::shared_ptr<EventWindowSlot> slot,
                                          EventWindowLoad load);

/// The token of the store's first current window of `calendar_id` covering
/// the whole [first_day, end_day); empty when none.
std::string known_window_token(const CalendarHandle& store, const std::string& calendar_id,
                               core::horlane::Date first_day, core::horlane::Date end_day);

}  // namespace qim_app_shared::pages::calendar_month
