/*
 * Loads event windows on a worker and files them in the calendar store. The task registers the
 * sync client if needed, asks for the windows, then writes calendars, free/busy times and rows,
 * saves a copy and acknowledges what it applied. The user can change events or start another load
 * meanwhile, so after the slow calls it checks whether it was overtaken and, if so, ends with a
 * superseded outcome. The result goes back through a slot under the generation the load was
 * started with.
 */
#include "pages/calendar_month/loading.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "core/calendar_copy/copy_capture.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/sync_client.h"
#include "core/kdSockets/runtime_services.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::calendar_month {

namespace horlane = core::horlane;
namespace db = qim_app_shared::core::calendar_store;

namespace {

std::vector<db::EventRow> store_rows(std::vector<horlane::EventRow> rows) {
  std::vector<db::EventRow> out;
  out.reserve(rows.size());
  for (auto& r : rows) out.push_back(db::EventRow{std::move(r), nullptr});
  return out;
}

bool any_non_blank(const std::vector<std::string>& texts) {
  return std::any_of(texts.begin(), texts.end(),
                     [](const std::string& t) { return !qim::trim_unicode_space(t).empty(); });
}

// What the load brought goes into the account's saved copy, in one
// transaction on this worker. A copy that cannot be written leaves the pages
// as they are: it only serves a later start without the services.
void save_loaded_copy(const EventWindowLoad& load, const std::vector<db::LoadedWindowInfo>& windows, db::UtcTime now) {
  namespace copy = core::calendar_copy;
  auto path = copy::calendar_copy_path(load.sync_owner_id);
  // Without a path for this account nothing is saved, and the load goes on as usual.
  if (!path) return;
  const auto now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  auto loaded = copy::capture_loaded_windows(load.store, windows, now_ms);
  qim::ignore_result(
      copy::save_calendar_copy(*path, loaded, copy::kept_spans(load.store.today(), load.first_date, load.end_date)));
}

}  // namespace

// True once the load's picture of the store is out of date: a local change is still pending, one
// has moved the epoch, or another load or a reset has moved the generation. A load launched at
// generation 4 is superseded as soon as the cell reads 5.
bool load_is_superseded(const CalendarHandle& store, std::uint64_t expected_epoch,
                        const SharedCell<std::uint64_t>& load_generation,
                        std::uint64_t generation_at_launch) {
  return store.has_pending_mutations() || store.mutation_epoch() != expected_epoch ||
         load_generation.get() != generation_at_launch;
}

// Not an error, so no failure text reaches the caller; the key, generation and revision let it
// match the outcome to its launch.
EventWindowOutcome superseded_outcome(const EventWindowLoad& load) {
  EventWindowOutcome outcome;
  outcome.window_key = load.window_key;
  outcome.generation_at_launch = load.generation_at_launch;
  outcome.page_revision = load.page_revision;
  outcome.superseded = true;
  return outcome;
}

// Writes to the store step by step, without undoing: an error on a later window leaves the earlier
// ones in place. Every early return before the acknowledgement also leaves the service without one
// for this load.
client_task::TaskResult<EventWindowOutcome> load_event_windows(EventWindowLoad load) {
  CalendarHandle& store = load.store;
  auto overtaken = [&] {
    return load_is_superseded(store, load.expected_epoch, *load.load_generation, load.generation_at_launch);
  };
  auto error = [](const qim::Error& e) { return tl::unexpected(e.message); };

  if (overtaken()) return superseded_outcome(load);
  const horlane::HorlaneClient client = horlane::horlane_client(load.credentials);

  if (load.needs_registration) {
    auto registered = horlane::register_sync_client(client, load.sync_owner_id, load.client_id, load.sync_cursor);
    if (!registered) return error(registered.error());
    // Set only after the registration succeeded, so a failed one is not remembered as done.
    load.registered_key->set(load.registration_key);
  }
  if (overtaken()) return superseded_outcome(load);

  auto reply = horlane::horlane_load_event_windows(client, load.sync_owner_id, load.requests);
  if (!reply) return error(reply.error());

  // Checked before the first write to the store, since the request above may have taken long
  // enough for a local change.
  if (overtaken()) return superseded_outcome(load);
  load.min_load_gap_ms->set(horlane::effective_load_gap_ms(reply->load_gap_ms));
  load.month_radius->set(horlane::effective_month_radius(reply->month_radius));

  // Calendars and zone come first: the windows below are filed in that zone.
  store.set_time_zone(load.zone_name);
  store.set_calendars(horlane::merge_calendars(load.own_calendars, load.shared_calendars));

  const auto free_busy_ids = horlane::free_busy_calendar_ids(load.shared_calendars);
  if (free_busy_ids.empty()) {
    // Without calendars shared as free/busy only, the old intervals are emptied, or those of a
    // calendar no longer shared would stay.
    store.set_free_busy_intervals({});
  } else {
    const auto range = horlane::free_busy_range(load.requests, load.first_date, load.end_date);
    auto intervals = horlane::horlane_free_busy_query(client, range.start_ms, range.end_ms, free_busy_ids);
    if (!intervals) return error(intervals.error());
    if (overtaken()) return superseded_outcome(load);
    std::vector<db::FreeBusyInterval> busy;
    busy.reserve(intervals->size());
    for (auto& i : *intervals) busy.push_back({std::move(i.calendar_id), i.start_ms, i.end_ms});
    store.apply_free_busy(range.first_day, range.end_day, free_busy_ids, std::move(busy));
  }

  // Has to be built before the reply is read: the steps below look up windows and status rows in
  // it and note in it what was applied.
  horlane::WindowTables tables = horlane::WindowTables::build(load.requests, load.calendar_ids);
  for (const std::string& id : horlane::handle_status_rows(reply->status_rows, tables)) {
    store.remove_calendar(id);
  }

  bool store_changed = false;
  bool projection_needed = false;
  std::string latest_token;
  // Puts the windows nearest to what the user looks at first, so that if the load is overtaken
  // midway the most useful ones are already in the store.
  horlane::order_windows_by_priority(reply->windows, tables, load.anchor_date, load.direction);
  for (horlane::EventWindow& window : reply->windows) {
    horlane::fill_window_calendar_ids(window, tables);
    // The reply holds only part of this window. The remaining pages are fetched first, because the
    // rows are applied as the full content of the range.
    if (window.has_more) {
      if (auto paged = horlane::page_window(client, window); !paged) return error(paged.error());
    }
    if (overtaken()) return superseded_outcome(load);
    auto coverage = horlane::window_coverage(window, tables);
    // A window that matches none of the requests has no range to be filed under and is skipped.
    if (!coverage) continue;

    if (horlane::window_is_current(window)) {
      std::vector<std::string> ids;
      for (const auto& r : coverage->requests) ids.push_back(r.calendar_id);
      // The store compares the epoch itself, which covers a change made after the check above; a
      // refusal is treated as being overtaken.
      if (!store.apply_event_window(load.expected_epoch, coverage->first_day, coverage->end_day, ids,
                                    store_rows(std::move(window.rows)))) {
        return superseded_outcome(load);
      }
      store_changed = true;
      if (horlane::note_applied_window(window, *coverage, tables)) latest_token = window.sync_token;
    } else {
      // The window is not current, so the outcome counts as incomplete even when projected rows
      // can fill the gap for now. With only blank entries in the scope there is nothing to
      // project.
      projection_needed = true;
      if (!any_non_blank(load.projection_scope)) continue;
      auto projected = horlane::project_window(client, window, coverage->requests, load.projection_scope);
      if (!projected) return error(projected.error());
      if (overtaken()) return superseded_outcome(load);
      if (projected->empty()) continue;
      if (!store.apply_projected_rows(load.expected_epoch, store_rows(std::move(*projected)))) {
        return superseded_outcome(load);
      }
      store_changed = true;
    }
  }

  const db::UtcTime now = store.clock().utc_now();
  std::vector<db::LoadedWindowInfo> records;
  for (auto& record : horlane::current_window_records(tables)) {
    records.push_back({std::move(record.calendar_id), std::move(record.sync_token), "current", now,
                       record.request_first_day, record.request_end_day});
  }
  // Must come before the records are handed to the store, which moves them away.
  save_loaded_copy(load, records, now);
  store.record_loaded_windows(std::move(records));
  // Wakes the UI before the acknowledgement, so the rows can show without waiting for one more
  // request.
  if (store_changed) core::kd_sockets::wake_ui();

  // Comes last, so that the service is told only of windows already in the store. A failure here
  // reports an error although the rows stay.
  if (!tables.acks.empty()) {
    auto acked = horlane::ack_sync_client(client, load.sync_owner_id, tables.acks, reply->ack_text);
    if (!acked) return error(acked.error());
  }

  EventWindowOutcome outcome;
  outcome.window_key = load.window_key;
  outcome.sync_token = latest_token;
  outcome.projection_scope = std::move(load.projection_scope);
  outcome.generation_at_launch = load.generation_at_launch;
  outcome.page_revision = load.page_revision;
  // True when a window was not current or the service still has work outstanding, so the caller
  // can tell that another load is needed.
  outcome.incomplete = projection_needed || reply->outstanding != 0;
  return outcome;
}

void event_window_task(std::shared_ptr<EventWindowSlot> slot, std::uint64_t generation,
                       EventWindowLoad load) {
  auto result = load_event_windows(std::move(load));
  slot->finish(generation, std::move(result));
}

// Claims the slot before spawning; when the slot refuses, its error is returned and no task runs.
// The generation goes along so that a result arriving after a reset can be told from a newer one.
qim::Result<void> start_event_window_load(std::shared_ptr<EventWindowSlot> slot, EventWindowLoad load) {
  auto generation = slot->start(languages::ui_text(texts::program::loading_horlane));
  if (!generation) return tl::unexpected(generation.error());
  core::kd_sockets::spawn_task([slot, g = *generation, load = std::move(load)]() mutable {
    event_window_task(std::move(slot), g, std::move(load));
  });
  return {};
}

// Gives the token of the first usable window that covers the whole range, or an empty string when
// there is none. A stored window that begins one day after the range does not count, even if it
// covers the rest.
std::string known_window_token(const CalendarHandle& store, const std::string& calendar_id,
                               core::horlane::Date first_day, core::horlane::Date end_day) {
  const auto [first, last] = db::window_day_range(first_day, end_day);
  // The lock is held while the windows are walked, as other tasks may replace them; the token is
  // copied out before it is released.
  auto locked = store.lock();
  for (const db::LoadedWindow& w : locked.state().loaded_windows) {
    if (w.calendar_id == calendar_id && db::window_is_usable(w) && w.first_day <= first && w.last_day >= last) {
      return w.sync_token;
    }
  }
  return {};
}

}  // namespace qim_app_shared::pages::calendar_month
