/*
 * Applies finished window loads and incremental syncs to the page's state. A window result has to
 * pass the refresh generation, the status and the coverage check before it counts as served;
 * otherwise a reload or a delayed retry follows. A sync result changes the store and the cached
 * calendar lists directly, then may ask for a reload. The two meet in the refresh generation: a
 * sync that raises it makes a window load launched earlier be discarded when it arrives.
 */
#include "pages/calendar_month/month_results.h"

#include <algorithm>
#include <limits>

#include "base/unicode_space.h"
#include "core/calendar_store/calendar_lists_sync.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/rows.h"
#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/month_window.h"
#include "pages/calendar_month/sync_cursor.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim_app_shared::core::calendar_store;

namespace {

using core::horlane::ascii_lower;

// Sorted, unique ids of the calendars whose events the page needs. Free-busy calendars and blank
// ids are left out, so the coverage check never waits for event windows of theirs.
std::vector<std::string> event_calendar_ids(const CalendarHandle& store) {
  std::vector<std::string> ids;
  for (const core::horlane::Calendar& calendar : store.calendars()) {
    if (calendar_role_is_free_busy(calendar)) continue;
    const std::string id(qim::trim_unicode_space(calendar.id));
    if (!id.empty()) ids.push_back(id);
  }
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// Drops just the ids the load carried, and only while the change count still equals the one in the
// result. Had another change been recorded meanwhile, perhaps to the same event, all ids stay
// until a later load.
void forget_applied_changes(CalendarContext& context, const MonthWindowResult& result) {
  if (context.change_count->get() != result.change_count) return;
  auto ids = context.changed_event_ids->get();
  std::erase_if(ids, [&](const std::string& id) {
    return std::find(result.changed_ids.begin(), result.changed_ids.end(), id) != result.changed_ids.end();
  });
  context.changed_event_ids->set(std::move(ids));
}

}  // namespace

// A blank status counts as final, as does "current" in any letter case; any other status makes the
// caller retry later.
bool window_status_is_final(const std::string& status) {
  return qim::trim_unicode_space(status).empty() || ascii_lower(status) == "current";
}

void refresh_external_calendars_locked(CalendarContext& context) {
  const auto g = context.refresh_generation->get();
  // Stops at the maximum instead of wrapping to 0, where an old result's generation could match
  // again.
  if (g != std::numeric_limits<std::uint64_t>::max()) context.refresh_generation->set(g + 1);
  calendar_view_request_reload(context, 0);
}

bool take_month_window_result(CalendarContext& context, const FailureDialog& show_failure,
                              const FailureOver& failure_over) {
  auto taken = context.window_slot->take_result();
  if (!taken) return false;
  // A failed load brings no window key to compare, so the in-flight mark is cleared whatever it
  // holds.
  if (!*taken) {
    context.window_in_flight->set(std::nullopt);
    month_load_failure_backoff(context, taken->error());
    if (show_failure) show_failure(languages::ui_text(texts::program::horlane_load_failed), taken->error());
    return true;
  }
  // The services answered: an earlier failure's box is no longer true.
  if (failure_over) failure_over(languages::ui_text(texts::program::horlane_load_failed));
  const MonthWindowResult& result = **taken;
  // If the mark names another window by now, it belongs to a newer load and stays.
  if (context.window_in_flight->get() == result.window_key) context.window_in_flight->set(std::nullopt);
  // A result from before the latest refresh is not used: if the load started at generation 4 and a
  // sync raised it to 5, the page asks for a reload instead.
  if (context.refresh_generation->get() != result.refresh_generation || result.reload_again) {
    month_reload_clear(context, true);
    return true;
  }
  if (!window_status_is_final(result.status)) {
    month_retry_backoff(context);
    return true;
  }
  month_sync_cursor_store(context, result.sync_token);
  const bool reload_pending = context.reload_requested->get();
  const auto ids = event_calendar_ids(context.store);
  // With no event calendars there is nothing to cover, so an empty account counts as complete and
  // does not retry over and over.
  bool covered = true;
  if (!ids.empty()) {
    // Measured from the month shown now, not the one the load was built for; if the user has moved
    // on, the windows may not reach and a retry is planned.
    const auto range = month_window_range(context.anchor_date->get(), context.padding_months->get());
    covered = context.store.windows_cover(ids, range.first, range.end);
  }
  // A reload is already asked for, so only the failure count is reset; the request and the changed
  // ids stay for that load to settle.
  if (reload_pending) {
    context.failure_count->set(0);
  } else if (covered && !result.incomplete) {
    context.failure_count->set(0);
    // The service's answer now stands where the saved copy stood.
    context.copy_shown_since->set(std::nullopt);
    context.served_at->set(context.now());
    month_reload_clear(context, false);
    forget_applied_changes(context, result);
  } else {
    month_retry_backoff(context);
  }
  return true;
}

bool take_sync_result(CalendarContext& context) {
  auto taken = context.sync_slot->take_result();
  if (!taken) return false;
  if (!*taken) {
    handle_sync_failure(context, taken->error());
    return false;
  }
  const SyncOutcome& outcome = **taken;
  // An answer from a server that is behind is handled as a failure: nothing of it reaches the
  // store, and the sync request stays standing.
  if (outcome.server_behind) {
    handle_sync_failure(context, "server behind");
    return false;
  }
  context.sync_failure_count->set(0);
  context.sync_not_before->set(std::nullopt);
  context.served_at->set(context.now());
  // The sync answered the request, unless another came while it ran. A
  // request left standing would keep the next sync due for ever, and a
  // reload asked for meanwhile would wait behind it.
  if (!context.sync_requested_at->get()) context.sync_requested->set(false);

  CalendarHandle& store = context.store;
  const bool refresh = outcome.resync_required || outcome.reload_needed || !outcome.calendars.empty() ||
                       !outcome.removed_calendar_ids.empty();
  if (outcome.resync_required) {
    // The name is read before the reset, because the store may hold no zone afterwards; it is put
    // back only in that case, and a later working zone from the sync still overrides it.
    const std::string zone = qim::calendar_time::zone_name(store.time_zone());
    store.reset_service_data();
    if (store.time_zone() == nullptr && zone != "UTC") store.set_time_zone(zone);
  }

  // The cached calendar lists follow the change.
  auto cache = context.calendar_lists->get();
  if (cache.lists) {
    auto& lists = *cache.lists;
    if (outcome.working_zone) lists.working_zone = outcome.working_zone;
    db::follow_calendar_sync(lists, outcome.removed_calendar_ids, outcome.calendars);
    context.calendar_lists->set(std::move(cache));
  }

  // The store's zone and calendars.
  if (outcome.working_zone) store.set_time_zone(outcome.working_zone->first);
  for (const auto& id : outcome.removed_calendar_ids) store.remove_calendar(id);
  db::set_synced_calendars(store, outcome.calendars);
  // The reload that follows fetches these again: a window loaded a minute
  // ago would otherwise keep the page on the old events for ten minutes.
  for (const auto& id : outcome.changed_calendar_ids) store.mark_calendar_stale(id);
  // After a resync the store has just been emptied, so the cursor is not moved on to this token;
  // the reload requested below brings its own.
  if (!outcome.resync_required) month_sync_cursor_store(context, outcome.next_token);
  // Comes after the store's changes and raises the generation, so a window load still running from
  // before them is not applied as current.
  if (refresh) refresh_external_calendars_locked(context);
  // Calendars merely marked stale do not count as a visible change.
  return refresh || outcome.working_zone.has_value();
}

}  // namespace qim_app_shared::pages::calendar_month
