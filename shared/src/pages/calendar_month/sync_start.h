#pragma once
// The incremental sync: when the page may start one, what it sends, and the
// task that pages through the service's changes since the stored token.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "core/horlane/client_state.h"
#include "pages/calendar_month/calendar_context.h"

namespace qim_app_shared::pages::calendar_month {

struct SyncRequest {
  core::horlane::SessionCredentials session;
  std::string token;
  /// The store's calendars, which the sync names to the services.
  std::vector<core::horlane::Calendar> calendars;
};

/// Starts a sync when one is wanted and every throttle has run out.
void start_sync(CalendarContext& context, const core::horlane::SessionCredentials& session);

/// The task body: the service's changes since the request's token.
client_task::TaskResult<SyncOutcome> sync_task(const SyncRequest& request);

/// Starts the task on `slot`; "task already in progress" while one runs.
qim::Result<void> start_sync_task(std::shared_ptr<SyncSlot> slot, std::string status, SyncRequest request);

}  // namespace qim_app_shared::pages::calendar_month
