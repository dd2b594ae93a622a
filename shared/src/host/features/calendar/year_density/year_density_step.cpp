/*
 * Keeps the per-day event counts behind the year view loaded for a window of three years. Each
 * frame plans the request that would fit the store now, takes a finished load if it still matches
 * that plan, and starts a new one when the year page is shown and the deadline allows it. The
 * deadline in the cells is the shared control: an empty one means a load is due at once, so
 * changes clear it and outcomes set it to a pause. Results are matched by fingerprint, so an
 * answer for an older window or zone never reaches the store.
 */
#include "host/features/calendar/year_density/year_density_step.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "core/calendar_store/calendar_lists_sync.h"
#include "core/calendar_store/density_state.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/kdSockets/runtime_services.h"
#include "pages/calendar_month/calendar_context.h"
#include "pages/calendar_month/month_results.h"
#include "pages/calendar_month/month_window.h"
#include "calendar_year_loading/density_window.h"

namespace qim_app_shared::host::year_density {

namespace db = qim_app_shared::core::calendar_store;
namespace store_density = qim_app_shared::core::calendar_store;
namespace loading = calendar_year_loading;
namespace month_page = pages::calendar_month;
using namespace std::chrono;

namespace {

// What this frame would ask the service for.
struct DensityRequestPlan {
  std::int32_t start_year = 0;
  qim::calendar_time::Date start;
  // Exclusive: January 1 of the year after the window's last.
  qim::calendar_time::Date end;
  std::string zone;
  // Names window and zone, such as "2027-01-01|2030-01-01|UTC".
  std::string key;
  // Travels with the request and comes back in its result, where it shows whether the answer still
  // fits.
  std::string fingerprint;
  // Each holds a calendar id and then the token of its held density, or an empty text.
  std::vector<loading::DensitySelector> selectors;
};

// Before its first layout the year view shows today's year.
YearRange shown_years(const YearDensityCells& cells, const db::CalendarHandle& store) {
  if (auto years = cells.visible_years->get()) return *years;
  const int today = static_cast<int>(store.today().year());
  return {today, today};
}

// An empty store takes the account's cached calendars, so that the year page
// opened first has something to load.
bool seed_empty_store(month_page::CalendarContext& month) {
  auto& store = month.store;
  if (!store.calendars().empty()) return false;
  const auto session = core::horlane::snapshot_signed_in_session();
  if (!session) return false;
  const auto cache = month.calendar_lists->get();
  // Lists cached for another account must not fill this account's store.
  if (!cache.lists || cache.lists->account != session->user_uuid) return false;
  // The zone is set while seeding, before the step plans its request, so the first load already
  // asks for days in the account's zone.
  if (cache.lists->working_zone) store.set_time_zone(month_page::display_zone_name(*cache.lists));
  auto calendars = db::store_calendars(*cache.lists);
  if (calendars.empty()) return false;
  store.set_calendars(calendars);
  return true;
}

DensityRequestPlan plan_request(YearDensityCells& cells, const db::CalendarHandle& store) {
  DensityRequestPlan plan;
  const auto [first, last] = shown_years(cells, store);
  // The window already held is passed in, so scrolling inside it does not move it. With 2025 held,
  // showing 2027 keeps 2025 to 2027, while showing 2028 moves the start to 2027.
  plan.start_year = loading::density_window_start(first, last, cells.window.get());
  cells.window.set(plan.start_year);
  plan.start = year{plan.start_year} / January / 1;
  plan.end = year{plan.start_year + 3} / January / 1;
  plan.zone = qim::calendar_time::zone_name(store.time_zone());
  plan.key = loading::density_key(plan.start_year, plan.zone);
  plan.fingerprint = plan.key;
  plan.selectors = store_density::store_density_selectors(store, plan.fingerprint, plan.zone, plan.start, plan.end);
  return plan;
}

// The service names calendars the store does not hold as it does: forbidden
// ones, or a window whose calendar is gone or holds another role.
bool answer_shows_changed_calendars(const db::CalendarHandle& store, const loading::DensityLoadResult& result) {
  if (!result.forbidden.empty()) return true;
  return std::any_of(result.windows.begin(), result.windows.end(), [&](const auto& window) {
    const auto calendar = store.calendar(window.calendar_id);
    return !calendar || calendar->role != window.role;
  });
}

// Takes a finished load; true when the store took it.
bool take_result(YearDensityCells& cells, db::CalendarHandle& store, const DensityRequestPlan& plan, Instant now) {
  // The result is optional twice: an empty outer value means nothing has finished, an empty inner
  // one means the load failed.
  auto taken = cells.slot->take_result();
  if (!taken) return false;
  if (!*taken) {
    // Failures are retried later and never shown.
    cells.deadline.set(now + kFailurePause);
    core::kd_sockets::wake_ui();
    return false;
  }
  auto result = std::move(**taken);
  if (result.fingerprint != plan.fingerprint) {
    // Window, zone or calendars may have moved since the request. With the deadline cleared,
    // start_load can ask again in this same frame.
    cells.deadline.set(std::nullopt);
    return false;
  }
  // Has to look at the result before the next statement moves it away. The flag is acted on at the
  // end of the step.
  if (answer_shows_changed_calendars(store, result)) cells.calendar_refresh.store(true);
  const auto applied = loading::apply_density_load_result(store, std::move(result), plan.fingerprint);
  // The store refused the answer, so the pause is given up and the load becomes due again.
  if (applied == loading::DensityApplication::Dropped) cells.deadline.set(std::nullopt);
  core::kd_sockets::wake_ui();
  return applied == loading::DensityApplication::Applied;
}

// Only the stale stretches, when the held density already covers the window
// for every calendar asked for; otherwise the whole window.
std::map<loading::DensityWindowKey, std::vector<loading::DensitySelector>> request_windows(
    const db::CalendarHandle& store, const DensityRequestPlan& plan, bool fresh_request) {
  std::map<loading::DensityWindowKey, std::vector<loading::DensitySelector>> windows;
  if (!fresh_request &&
      store_density::density_covers_window(store, plan.selectors, plan.zone, plan.start, plan.end)) {
    for (const auto& run : store_density::density_stale_runs(store)) {
      const bool asked = std::any_of(plan.selectors.begin(), plan.selectors.end(),
                                     [&](const auto& s) { return !s.empty() && s[0] == run.calendar_id; });
      // Clips the stale stretch to the window: one from 2024-12-30 to 2025-01-03 becomes
      // 2025-01-01 to 2025-01-03. A stretch wholly outside ends with from >= to and is skipped.
      const qim::calendar_time::Date from = std::max(run.start, plan.start);
      const qim::calendar_time::Date to = std::min(run.end, plan.end);
      if (!asked || from >= to) continue;
      // Calendars with the same clipped stretch share one map entry. The empty token asks for the
      // days without reference to the held ones.
      windows[{from, to}].push_back({run.calendar_id, ""});
    }
  }
  // Also reached when the held density covers the window and nothing is stale: a periodic reload
  // then sends the whole window with its tokens.
  if (windows.empty()) windows[{plan.start, plan.end}] = plan.selectors;
  return windows;
}

// A load waits for pending local changes and for the load in flight, whatever the deadline says.
// The deadline itself is inclusive.
bool may_start(const YearDensityCells& cells, const db::CalendarHandle& store, Instant now) {
  if (store.has_pending_mutations() || cells.slot->in_flight()) return false;
  const auto deadline = cells.deadline.get();
  return !deadline || now >= *deadline;
}

void start_load(YearDensityCells& cells, const db::CalendarHandle& store, const DensityRequestPlan& plan,
                bool key_changed, Instant now) {
  const auto session = core::horlane::snapshot_signed_in_session();
  const bool can_ask = session && !plan.selectors.empty();
  // can_ask is tested first, so the flag survives until there is something to ask. Clearing the
  // deadline must come before may_start, or the idle pause would still hold the load back.
  if (can_ask && cells.nothing_to_ask.exchange(false)) cells.deadline.set(std::nullopt);
  if (!may_start(cells, store, now)) return;
  if (!can_ask) {
    cells.deadline.set(now + kIdlePause);
    // Lets year_density_needs_frame stop asking for frames while signed out or without calendars.
    cells.nothing_to_ask.store(true);
    return;
  }
  cells.deadline.set(now + kLoadPause);
  // Compared before requested_fingerprint is overwritten below. A new window, zone or fingerprint
  // asks for the whole window; a repeat may ask for stale stretches alone.
  const bool fresh_request = key_changed || plan.fingerprint != cells.requested_fingerprint;
  loading::DensityLoadRequest request{*session, plan.zone, plan.fingerprint, request_windows(store, plan, fresh_request),
                                      store.revision()};
  cells.requested_fingerprint = plan.fingerprint;
  // A load still running refuses the start; the next due frame tries again.
  qim::ignore_result(loading::density_windows_start_load(cells.slot, std::move(request)));
}

}  // namespace

// The order matters: seeding comes before planning so that the plan sees the new calendars, and
// taking comes before starting because a waiting result may clear the deadline. Results are taken
// on other pages too, but seeding and starting need the year page.
bool year_density_step(YearDensityCells& cells, month_page::CalendarContext& month, bool year_page, Instant now) {
  auto& store = month.store;
  bool changed = year_page && seed_empty_store(month);
  const DensityRequestPlan plan = plan_request(cells, store);
  changed |= take_result(cells, store, plan, now);

  // Local changes that could not be counted leave stale cells to fetch again.
  const std::uint64_t revision = store.revision();
  // Stale stretches are looked up only when the revision moved; otherwise an old one would clear
  // the deadline on each frame and defeat the pause.
  if (cells.seen_revision != revision) {
    cells.seen_revision = revision;
    if (!store_density::density_stale_runs(store).empty()) cells.deadline.set(std::nullopt);
  }
  // Worked out before cells.key is overwritten, because start_load still needs to know it.
  const bool key_changed = plan.key != cells.key;
  if (key_changed || plan.fingerprint != cells.fingerprint) {
    cells.key = plan.key;
    cells.fingerprint = plan.fingerprint;
    cells.deadline.set(std::nullopt);
  }
  if (year_page) start_load(cells, store, plan, key_changed, now);

  if (cells.calendar_refresh.exchange(false)) {
    month_page::refresh_external_calendars_locked(month);
    changed = true;
  }
  return changed;
}

bool year_density_needs_frame(const YearDensityCells& cells, const month_page::CalendarContext& month, Instant now) {
  if (cells.slot->has_result() || month.calendar_list_slot->has_result()) return true;
  // While there is nothing to ask, an expired deadline must not keep frames running; a change
  // elsewhere has to bring the next one.
  return !cells.nothing_to_ask.load() && may_start(cells, month.store, now);
}

// An empty answer has two meanings: nothing to ask for, or no deadline because a load is due now.
// year_density_needs_frame tells them apart.
std::optional<Instant> year_density_next_load(const YearDensityCells& cells) {
  if (cells.nothing_to_ask.load()) return std::nullopt;
  return cells.deadline.get();
}

void year_density_visible_years(YearDensityCells& cells, int first, int last) {
  if (cells.visible_years->get() != YearRange{first, last}) cells.visible_years->set(YearRange{first, last});
  const auto window = cells.window.get();
  // Returning here keeps the running pause while the held window still fits the visible years. The
  // new window itself is stored later, by plan_request.
  if (window && loading::density_window_start(first, last, window) == *window) return;
  cells.deadline.set(std::nullopt);
  core::kd_sockets::wake_ui();
}

// Leaves visible_years alone, since that belongs to the view. The cleared key makes the next step
// treat its plan as new and ask for the whole window.
void year_density_reset(YearDensityCells& cells) {
  cells.slot->reset();
  cells.window.set(std::nullopt);
  cells.deadline.set(std::nullopt);
  cells.calendar_refresh.store(false);
  cells.nothing_to_ask.store(false);
  cells.key.clear();
  cells.fingerprint.clear();
  cells.requested_fingerprint.clear();
  cells.seen_revision.reset();
}

}  // namespace qim_app_shared::host::year_density
