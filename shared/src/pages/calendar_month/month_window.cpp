#include "pages/calendar_month/month_window.h"

#include <algorithm>
#include <chrono>

#include "base/unicode_space.h"
#include "core/calendar_store/calendar_lists_sync.h"
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/calendar.h"
#include "core/horlane/client_state.h"
#include "core/horlane/sync_client.h"
#include "core/horlane/text.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/uuid.h"
#include "pages/calendar_month/failure_policy.h"
#include "pages/calendar_month/loading.h"
#include "pages/calendar_month/month_window_load.h"
#include "pages/calendar_month/sync_cursor.h"
#include "pages/calendar_month/sync_start.h"

namespace qim_app_shared::pages::calendar_month {

namespace db = qim_app_shared::core::calendar_store;
namespace horlane = core::horlane;
using namespace std::chrono;

namespace {

constexpr auto kFreshWindowAge = seconds(600);
constexpr auto kListReloadGap = seconds(30);

void sorted_unique(std::vector<std::string>& ids) {
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}

struct CalendarIds {
  std::vector<std::string> events;  // calendars whose events the page loads
  std::vector<std::string> all;
  bool has_free_busy = false;
};

CalendarIds calendar_ids(const horlane::CalendarLists& lists) {
  CalendarIds ids;
  for (const auto& c : lists.own) {
    if (c.id.empty()) continue;
    ids.events.push_back(c.id);
    ids.all.push_back(c.id);
  }
  for (const auto& c : lists.shared) {
    const bool free_busy = calendar_role_is_free_busy(c);
    ids.has_free_busy = ids.has_free_busy || free_busy;
    if (c.id.empty()) continue;
    if (!free_busy) ids.events.push_back(c.id);
    ids.all.push_back(c.id);
  }
  sorted_unique(ids.events);
  sorted_unique(ids.all);
  return ids;
}


std::string date_text(CalendarDate d) {
  char out[16];
  std::snprintf(out, sizeof out, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return out;
}

std::int64_t local_midnight_ms(CalendarDate d, db::ZoneRef zone) {
  if (auto ms = qim::calendar_time::local_day_start(d, zone)) return *ms;
  // A midnight that does not exist in the zone is taken one hour later.
  return sys_days(d).time_since_epoch().count() * 86'400'000LL + 3'600'000LL;
}

// Moves a finished list load into the cache; true when the account's lists are there.
const horlane::CalendarLists* cached_lists(CalendarListCache& cache, const std::string& account) {
  return cache.lists && cache.lists->account == account ? &*cache.lists : nullptr;
}

std::string client_id(CalendarContext& context) {
  std::string id = context.client_id->get();
  if (id.empty()) {
    id = core::kd_sockets::uuid_v4();
    context.client_id->set(id);
  }
  return id;
}

}  // namespace

std::string display_zone_name(const horlane::CalendarLists& lists) {
  if (!lists.working_zone || lists.working_zone->first.empty()) return "UTC";
  return qim::calendar_time::find_zone(lists.working_zone->first) ? lists.working_zone->first : "UTC";
}

void start_calendar_list_load(CalendarContext& context, const horlane::SessionCredentials& session,
                              const std::string& account) {
  auto cache = context.calendar_lists->get();
  if (cached_lists(cache, account) || context.calendar_list_slot->in_flight()) return;
  const UtcTime now = context.now();
  if (cache.load_account == account && cache.load_started_at && now - *cache.load_started_at < kListReloadGap) return;
  if (!horlane::start_calendar_list_load(context.calendar_list_slot, {session, account})) return;
  cache.load_started_at = now;
  cache.load_account = account;
  context.calendar_lists->set(std::move(cache));
}

bool calendar_role_is_free_busy(const core::horlane::Calendar& calendar) {
  return core::horlane::equals_ignore_ascii_case(qim::trim_unicode_space(calendar.role), "freebusy");
}

void forget_calendar_lists(CalendarContext& context) { context.calendar_lists->set({}); }

bool take_calendar_lists(CalendarContext& context) {
  auto result = context.calendar_list_slot->take_result();
  if (!result) return false;
  auto cache = context.calendar_lists->get();
  if (!*result) {
    // Kept for the calendar drawer, which shows why nothing is listed.
    cache.load_failure = result->error();
    context.calendar_lists->set(std::move(cache));
    return true;
  }
  cache.lists = std::move(**result);
  cache.load_failure.reset();
  context.calendar_lists->set(std::move(cache));
  return true;
}

MonthWindowRange month_window_range(CalendarDate anchor, std::uint32_t padding) {
  const int pad = static_cast<int>(std::clamp<std::uint32_t>(padding, 1, 6));
  const year_month month{anchor.year(), anchor.month()};
  const CalendarDate start = (month - months(pad)) / 1;
  const CalendarDate end = (month + months(pad + 1)) / 1;
  if (!start.ok() || !end.ok() || sys_days(end) < sys_days(start)) {
    const CalendarDate first = month / 1;
    return {first, CalendarDate{sys_days(first) + days(62)}};
  }
  return {start, end};
}

std::string month_window_key(const std::string& account, CalendarDate first, CalendarDate end) {
  return account + ":" + date_text(first) + ":" + date_text(end);
}

std::vector<horlane::EventWindowRequest> month_window_selectors(const std::vector<std::string>& calendar_ids,
                                                                CalendarDate first, CalendarDate end,
                                                                const std::string& zone_name,
                                                                const CalendarHandle& store) {
  std::vector<horlane::EventWindowRequest> out;
  const db::ZoneRef zone = qim::calendar_time::find_zone(zone_name);
  for (CalendarDate piece = first; sys_days(piece) < sys_days(end);) {
    CalendarDate next = year_month{piece.year(), piece.month()} / 1 + months(1);
    if (!next.ok()) next = CalendarDate{sys_days(piece) + days(31)};
    if (sys_days(next) > sys_days(end)) next = end;
    const std::int64_t start_ms = local_midnight_ms(piece, zone);
    const std::int64_t end_ms = local_midnight_ms(next, zone);
    for (const auto& id : calendar_ids) {
      out.push_back({id, known_window_token(store, id, piece, next), start_ms, end_ms, piece, next});
    }
    piece = next;
  }
  return out;
}

namespace {

// A sync updates windows the store holds; the page's first load is a load.
bool sync_goes_first(const CalendarContext& context) { return !context.store.loaded_windows().empty(); }

// A wanted sync stays wanted after it succeeds, so a sync is always due;
// a reload asked for meanwhile (a saved series, an import's end, a sync
// that reported changes) must still get its turn once a sync has run since
// it was asked for, or the page would never show what changed.
bool reload_waits_for_sync(const CalendarContext& context) {
  if (!context.sync_requested->get() || !sync_goes_first(context)) return false;
  if (!context.reload_requested->get()) return true;
  const auto asked = context.reload_stamp->get();
  const auto synced = context.last_sync_start->get();
  return !(asked && synced && *synced >= *asked);
}

}  // namespace

void month_page_sync_window(CalendarContext& context) {
  CalendarHandle& store = context.store;
  // 1. One task at a time; its result is taken by the poll first.
  if (context.window_slot->in_flight() || context.window_slot->is_loaded()) return;
  if (context.sync_slot->in_flight() || context.sync_slot->is_loaded()) return;
  // 2. Nothing asked for: nothing to do (and nothing to copy).
  if (!context.sync_requested->get() && !context.reload_requested->get()) return;
  // 3. A ready signed-in account.
  auto session = horlane::snapshot_signed_in_session();
  if (!session || session->email.empty()) return;
  const std::string account = session->user_uuid;
  if (account.empty()) return;
  // 4. A wanted sync goes first; without a reload the sync path runs.
  // Before the first window there is nothing for a sync to bring up to date,
  // and a sync that keeps failing must not hold the page empty.
  if (reload_waits_for_sync(context) || !context.reload_requested->get()) {
    start_sync(context, *session);
    return;
  }
  // 5. Debounce: quick month changes fold into one load.
  const UtcTime now = context.now();
  if (auto stamp = context.reload_stamp->get();
      stamp && now < *stamp + milliseconds(context.debounce_ms->get())) {
    return;
  }
  // 6. The account's calendar lists.
  take_calendar_lists(context);
  start_calendar_list_load(context, *session, account);
  auto cache = context.calendar_lists->get();
  const horlane::CalendarLists* lists = cached_lists(cache, account);
  if (!lists) return;
  // 7. Zone, anchor and window.
  const std::string zone_name = display_zone_name(*lists);
  const CalendarDate anchor = context.anchor_date->get();
  const MonthWindowRange range = month_window_range(anchor, context.padding_months->get());
  // 8. Whether the store already holds a fresh copy of the window.
  const std::string key = month_window_key(account, range.first, range.end);
  const CalendarIds ids = calendar_ids(*lists);
  const auto changed = context.changed_event_ids->get();
  const bool fetch = ids.has_free_busy || !changed.empty() ||
                     !store.windows_cover_recent(ids.events, range.first, range.end, kFreshWindowAge, now);
  if (!fetch) {
    month_reload_clear(context, false);
    start_sync(context, *session);
    return;
  }
  // 9. Nothing to ask the service for: an empty window at once.
  if (ids.all.empty()) {
    store.apply_bootstrap_calendars(zone_name, db::store_calendars(*lists), {}, range.first, range.end, now, "", "current");
    core::kd_sockets::wake_ui();
    month_reload_clear(context, false);
    context.window_in_flight->set(std::nullopt);
    return;
  }
  // 10. The selectors.
  auto selectors = month_window_selectors(ids.all, range.first, range.end, zone_name, store);
  if (selectors.empty()) {
    month_reload_clear(context, false);
    start_sync(context, *session);
    return;
  }
  // 11. Launch.
  EventWindowLoad load;
  load.window_key = key;
  load.credentials = *session;
  load.sync_owner_id = account;
  load.client_id = client_id(context);
  load.sync_cursor = current_sync_token(context);
  load.registration_key = horlane::sync_registration_key(account, load.client_id);
  load.requests = std::move(selectors);
  load.own_calendars = lists->own;
  load.shared_calendars = lists->shared;
  load.zone_name = zone_name;
  load.calendar_ids = ids.events;
  load.store = store;
  load.load_generation = context.load_generation;
  load.registered_key = context.registered_key;
  load.min_load_gap_ms = context.min_load_gap_ms;
  load.month_radius = context.month_radius;
  load.generation_at_launch = context.load_generation->get();
  load.first_date = range.first;
  load.end_date = range.end;
  load.anchor_date = anchor;
  load.needs_registration = context.registered_key->get() != load.registration_key;
  load.direction = context.slide_direction->get();

  MonthWindowRequestMarks marks;
  marks.refresh_generation = context.refresh_generation->get();
  marks.change_count = context.change_count->get();
  marks.changed_ids.assign(changed.begin(), changed.end());
  month_reload_clear(context, false);
  context.window_in_flight->set(key);
  context.context_key->set(account + ":" + std::to_string(session->sign_in_generation));
  load.expected_epoch = store.mutation_epoch();
  if (auto started = month_window_load_start(context.window_slot, std::move(load), std::move(marks)); !started) {
    // 12. A refused launch is a failed load.
    month_load_failure_backoff(context, started.error().message);
    context.window_in_flight->set(std::nullopt);
  }
}

std::optional<UtcTime> month_loading_next_deadline(const CalendarContext& context) {
  // A running or finished task wakes the window through its result.
  if (context.window_slot->in_flight() || context.window_slot->is_loaded()) return std::nullopt;
  if (context.sync_slot->in_flight() || context.sync_slot->is_loaded()) return std::nullopt;
  const bool reload = context.reload_requested->get();
  const bool sync = context.sync_requested->get() && (!reload || reload_waits_for_sync(context));
  if (!sync && !reload) return std::nullopt;
  auto session = horlane::snapshot_signed_in_session();
  if (!session || session->email.empty() || session->user_uuid.empty()) return std::nullopt;
  const UtcTime now = context.now();
  if (sync) {
    // The sync's throttles, in the order the controller checks them.
    // The pause follows a request's own instant. A sync still wanted after
    // its start took that instant away waits for no pause (start_sync does
    // not either); reckoned from now instead it would stay 200 ms away for
    // good and wake the window five times a second with nothing to do.
    const auto asked = context.sync_requested_at->get();
    UtcTime at = asked ? *asked + milliseconds(200) : now;
    if (auto not_before = context.sync_not_before->get(); not_before && *not_before > at) at = *not_before;
    if (auto started = context.last_sync_start->get(); started && *started + seconds(1) > at) {
      at = *started + seconds(1);
    }
    return at;
  }
  UtcTime at = now;
  if (auto stamp = context.reload_stamp->get()) at = std::max(at, *stamp + milliseconds(context.debounce_ms->get()));
  // Without the account's calendar lists the load waits for them: a running
  // list load wakes the window with its result; a recent one is retried after its gap.
  auto cache = context.calendar_lists->get();
  if (!cached_lists(cache, session->user_uuid)) {
    if (context.calendar_list_slot->busy()) return std::nullopt;
    if (cache.load_account == session->user_uuid && cache.load_started_at) {
      at = std::max(at, *cache.load_started_at + kListReloadGap);
    }
  }
  return at;
}

}  // namespace qim_app_shared::pages::calendar_month
