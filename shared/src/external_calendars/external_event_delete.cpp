/*
 * Deletes events of connected Google calendars, first on Google and then in the cache.
 * start_external_event_delete resolves the session and store and runs delete_external_event as a
 * task, while delete_repeating_google_event handles a whole series or its tail. Both deletions
 * fetch an access token and then check the owner before sending, and a failure on Google's side
 * returns before any cached row is removed.
 */
#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/external_writes.h"
#include "external_calendars/following_local_events.h"
#include "external_calendars/google/google_event_requests.h"
#include "external_calendars/google_series/series_coordinator.h"
#include "external_calendars/session.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/write_checks.h"

namespace qim_app_shared::external_calendars {

qim::Result<void> start_external_event_delete(ExternalStoreSlot& stores, const std::shared_ptr<ExternalWriteSlot>& slot,
                                              ExternalEvent event) {
  // The owner is fixed at launch and carried into the task, which compares it with the session
  // again when it runs.
  auto owner = external_calendar_session();
  if (!owner) return tl::unexpected(owner.error());
  auto store = ExternalCalendarStore::open(stores);
  if (!store) return tl::unexpected(store.error());
  return client_task::launch_task(
      slot, "Deleting external calendar event...",
      [owner = *owner, store = *store, event = std::move(event)]() -> client_task::TaskResult<bool> {
        auto deleted = delete_external_event(owner, store, event);
        if (!deleted) return tl::unexpected(deleted.error().message);
        return true;
      });
}

qim::Result<void> delete_external_event(const std::string& owner, const ExternalCalendarStore& store,
                                        const ExternalEvent& event) {
  if (auto same = require_same_owner(owner); !same) return same;
  auto calendar = writable_google_calendar(store, event.calendar_id, "External calendar is read only");
  if (!calendar) return tl::unexpected(calendar.error());
  auto access = google::google_access_token(calendar->account);
  if (!access) return tl::unexpected(access.error());
  // Fetching the token can take time, during which the user may sign out or switch. The second
  // check stops a deletion begun for one owner from being sent under another's session.
  if (auto same = require_same_owner(owner); !same) return same;
  if (auto gone = google::google_delete_event(calendar->remote_id, *access, event); !gone) return gone;
  // Reached once google_delete_event has succeeded, so a refused deletion leaves the cached row
  // visible.
  return store.delete_event(event.id);
}

qim::Result<void> delete_repeating_google_event(const std::string& calendar_id, const ExternalEvent& event,
                                                const std::string& owner, const ExternalCalendarStore& store) {
  auto calendar = store.find_calendar(calendar_id);
  if (!calendar) return tl::unexpected(calendar.error());
  if (!*calendar) return qim::fail("External calendar is unavailable");
  // The event must belong to the calendar named by the caller, because that calendar supplies the
  // account and remote id used for the request.
  if (!(*calendar)->writable || event.calendar_id != calendar_id) {
    return qim::fail("Calendar is read only or unavailable");
  }
  if ((*calendar)->source == ExternalCalendarSource::Device) return qim::fail("Device calendars are unavailable");
  auto access = google::google_access_token((*calendar)->account);
  if (!access) return tl::unexpected(access.error());
  if (auto same = require_same_owner(owner); !same) return same;
  // Parsed only to refuse a malformed source before anything is sent.
  if (core::kd_sockets::parse_outside_json(event.source_json).is_discarded()) {
    return qim::fail("Google event JSON is invalid");
  }
  if (edit_scope(event) == EditScope::Following) {
    // Raised before the split is sent, so the generation has moved even when the split fails;
    // delete_following_local_events raises it again once the rows are gone.
    store.raise_change_generation();
    auto operation = google_series::GoogleSeriesCoordinator::save(owner, (*calendar)->remote_id, *access, event,
                                                                  google_series::SplitKind::Delete);
    if (!operation) return tl::unexpected(google_series::plain_error(operation.error()));
    // The master id and boundary come from the finished operation rather than from `event`, so the
    // cache is cut where Google's series was split.
    return delete_following_local_events(store, calendar_id, operation->master_id, operation->boundary);
  }
  if (auto gone = google::google_delete_event((*calendar)->remote_id, *access, event); !gone) return gone;
  auto db = store.connection();
  // The first condition removes the master row and the second its cached occurrences, whose source
  // records name the master in recurringEventId. With master "abc", a row with recurringEventId
  // "abc" goes too, whatever its own remote id.
  if (auto r = run_statement(*db,
                             "DELETE FROM events WHERE calendar_id=?1 AND (remote_id=?2 OR "
                             "json_extract(source_json, '$.recurringEventId')=?2)",
                             {calendar_id, event.remote_id});
      !r) {
    return r;
  }
  // The rows were removed by direct SQL, so the change has to be announced here.
  store.raise_change_generation();
  return {};
}

}  // namespace qim_app_shared::external_calendars
