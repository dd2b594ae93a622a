#pragma once
// Loads the whole cache of connected calendars into a snapshot of the
// calendar views' store, off the UI thread; the host installs it when the
// zone and the cache are still the ones it was built for.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "external_calendars/store.h"
#include "external_calendars/stored_events.h"

namespace qim_app_shared::external_calendars {

namespace calendar_db = qim_app_shared::core::calendar_store;

struct ExternalCalendarLoad {
  std::string display_time_zone;
  std::uint64_t request_key = 0;  // the change generation the load was started for
  calendar_db::PreparedSnapshot snapshot;
};

/// The cached calendars as the calendar store holds them, and the store rows
/// of the cached events; all-day dates become the instant their day begins in `zone`.
std::vector<core::horlane::Calendar> external_store_calendars(const std::vector<ExternalCalendar>& calendars);
std::vector<calendar_db::EventRow> external_event_rows(const std::vector<ExternalEvent>& events,
                                                       const std::string& zone);

/// Reads the cache and prepares the snapshot.
qim::Result<ExternalCalendarLoad> load_external_calendars(const ExternalCalendarStore& store,
                                                          const calendar_db::CalendarHandle& calendar_store,
                                                          const std::string& zone, std::uint64_t request_key);

/// The task body: the load's outcome goes into `slot` for `generation`.
void external_calendar_load_task(std::shared_ptr<client_task::TaskSlot<ExternalCalendarLoad>> slot,
                                 std::uint64_t generation, ExternalCalendarStore store,
                                 calendar_db::CalendarHandle calendar_store, std::string zone,
                                 std::uint64_t request_key);

}  // namespace qim_app_shared::external_calendars
