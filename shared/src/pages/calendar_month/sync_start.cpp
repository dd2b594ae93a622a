/*
 * A call from the page passes a row of checks, clears the request and hands the session, token and
 * calendars to a background task. The task gets its own copy of these and never touches the page
 * context; its result comes back through the sync slot.
 */
#include "pages/calendar_month/sync_start.h"

#include <chrono>

#include "base/unicode_space.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client.h"
#include "core/horlane/sync_changes.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/sync_cursor.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim_app_shared::core::calendar_store;
namespace horlane = core::horlane;
using namespace std::chrono;

void start_sync(CalendarContext& context, const horlane::SessionCredentials& session) {
  // A window load that is running, or whose result still lies in its slot, holds the sync back;
  // the next line asks the same of the sync slot.
  if (context.window_slot->in_flight() || context.window_slot->is_loaded()) return;
  if (context.sync_slot->in_flight() || context.sync_slot->is_loaded()) return;
  if (!context.sync_requested->get()) return;
  const UtcTime now = context.now();
  if (auto until = context.sync_not_before->get(); until && *until > now) return;
  const std::string token = current_sync_token(context);
  if (qim::trim_unicode_space(token).empty()) return;
  // A request made 150 ms ago waits and one made 200 ms ago passes. The early returns leave the
  // request standing, so a later call tries again.
  if (auto asked = context.sync_requested_at->get(); asked && now - *asked < milliseconds(200)) return;
  if (auto started = context.last_sync_start->get(); started && now - *started < seconds(1)) return;
  // Set before the start is tried, so a start that fails also counts towards the one-second gap.
  context.last_sync_start->set(now);
  SyncRequest request{session, token, context.store.calendars()};
  // The start answers the request: a wanted sync goes before a reload, so a
  // request left standing would hold every reload of the page back.
  context.sync_requested->set(false);
  context.sync_requested_at->set(std::nullopt);
  if (auto started = start_sync_task(context.sync_slot, languages::ui_text(texts::program::syncing_horlane),
                                     std::move(request));
      !started) {
    handle_sync_failure(context, started.error().message);
  }
}

client_task::TaskResult<SyncOutcome> sync_task(const SyncRequest& request) {
  auto outcome = horlane::sync_changes(horlane::horlane_client(request.session), request.token, request.calendars);
  if (!outcome) return tl::unexpected(outcome.error().message);
  return std::move(*outcome);
}

// The task shares ownership of the slot, so the slot outlives a page that goes away meanwhile. It
// finishes with the generation its own start returned, which ties the result to that start.
qim::Result<void> start_sync_task(std::shared_ptr<SyncSlot> slot, std::string status, SyncRequest request) {
  auto generation = slot->start(std::move(status));
  if (!generation) return tl::unexpected(generation.error());
  core::kd_sockets::spawn_task([slot, g = *generation, request = std::move(request)] {
    slot->finish(g, sync_task(request));
  });
  return {};
}

}  // namespace qim_app_shared::pages::calendar_month
