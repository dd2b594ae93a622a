/*
 * Settles an owner's pending series change and then brings the local store into line with it. The
 * starter resolves the session and opens the store before launching, so those failures go straight
 * to its caller, while errors from the work itself become the task's message. The coordinator runs
 * first, and the store is touched only after it succeeds.
 */
#include "external_calendars/recovery/external_recovery.h"

#include "external_calendars/following_local_events.h"
#include "external_calendars/google_series/series_coordinator.h"
#include "external_calendars/local_id.h"
#include "external_calendars/session.h"
#include "external_calendars/stored_event_writes.h"
#include "external_calendars/write_checks.h"

namespace qim_app_shared::external_calendars {

qim::Result<void> run_external_recovery(const std::string& owner, const ExternalCalendarStore& store,
                                        const std::optional<std::string>& expected_operation, RecoveryMode mode) {
  auto done = mode == RecoveryMode::Finish
                  ? google_series::resume_pending_series_change(owner, expected_operation)
                  : google_series::close_pending_series_change(owner, expected_operation);
  if (!done) return tl::unexpected(done.error());
  // With nothing pending, or a change that was already complete, the store is left untouched.
  if (!done->operation || done->outcome == google_series::RecoveryOutcome::AlreadyComplete) return {};

  // The session may have changed while the coordinator ran, so the owner is checked again before
  // any store write.
  if (auto same = require_same_owner(owner); !same) return same;
  const google_series::Operation& op = *done->operation;
  const std::string calendar = external_local_id(ExternalKind::Google, "calendar", op.account, op.calendar_id);
  if (auto marked = record_pending_refresh(store, calendar, std::nullopt); !marked) return marked;
  if (!op.abandoned && !op.successor_body) {
    if (auto pruned = delete_following_local_events(store, calendar, op.master_id, op.boundary); !pruned) return pruned;
  }
  // Raised only after the writes above succeed; an error returns earlier.
  store.raise_change_generation();
  return {};
}

qim::Result<void> start_external_recovery_task(ExternalStoreSlot& stores, const std::shared_ptr<RecoverySlot>& slot,
                                               std::optional<std::string> expected_operation, RecoveryMode mode) {
  auto owner = external_calendar_session();
  if (!owner) return tl::unexpected(owner.error());
  auto store = ExternalCalendarStore::open(stores);
  if (!store) return tl::unexpected(store.error());
  return client_task::launch_task(
      slot, "Finishing pending Google calendar change…",
      [owner = *owner, store = *store, expected = std::move(expected_operation),
       mode]() -> client_task::TaskResult<bool> {
        auto recovered = run_external_recovery(owner, store, expected, mode);
        if (!recovered) return tl::unexpected(recovered.error().message);
        return true;
      });
}

}  // namespace qim_app_shared::external_calendars
