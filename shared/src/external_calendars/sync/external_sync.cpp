/*
 * Fetches Google events and calendar details and replaces the cached copy with them. A run notes
 * the store's change generation, reads the calendars and their marked windows, gets one token per
 * account, lists in three parallel branches, and then writes through commit_refresh_plan when
 * marks exist or replace_external_window when none do. No event is written until the listings have
 * ended without a failure. The generation noted first travels to the write, which is refused if
 * the store has changed since. Accounts that need reconnecting are set aside, and the first such
 * error is returned at the end.
 */
#include "external_calendars/sync/external_sync.h"

#include <map>
#include <set>
#include <thread>
#include <unordered_map>

#include "base/log.h"
#include "external_calendars/google/google_calendars.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/refresh_window.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/sync/bounded_calls.h"
#include "external_calendars/sync/refresh_plan_commit.h"
#include "external_calendars/sync/window_replacement.h"
#include "external_calendars/unreadable_events.h"

namespace qim_app_shared::external_calendars {
namespace {

using google::GoogleAccess;
using google::GoogleCalendarInfo;

constexpr const char* kLogTarget = "qim_app_shared::external_calendars::sync";

// A grant that only the user can mend by reconnecting that one account.
bool account_needs_reconnect(const qim::Error& error) {
  // Both tests match text. If either wording changes where the error is made, such an account ends
  // the whole run instead of being held back.
  return error.message == "Google Calendar authorization is missing; reconnect this account" ||
         error.cause.find("(Google: invalid_grant)") != std::string::npos;
}

qim::Result<RefreshPlan> read_refresh_plan(const ExternalCalendarStore& store) {
  auto db = store.connection();
  // '[]' is the value commit_refresh_plan writes to clear the marks, so the text must stay
  // identical in both places. A NULL column is skipped too, as NULL <> '[]' is not true in SQL.
  auto statement = db->prepare("SELECT id,pending_refresh_json FROM calendars WHERE pending_refresh_json<>'[]'");
  if (!statement) return tl::unexpected(statement.error());
  RefreshPlan plan;
  while (true) {
    auto more = statement->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) break;
    if (statement->column_type(0) != SQLITE_TEXT || statement->column_type(1) != SQLITE_TEXT) {
      return qim::fail("Invalid column type in refresh plan");
    }
    auto windows = refresh_windows_from_json(statement->column_text(1));
    if (!windows) return tl::unexpected(windows.error());
    auto merged = merge_refresh_windows(std::move(*windows));
    if (!merged) return tl::unexpected(merged.error());
    const std::string id = statement->column_text(0);
    // Keeps one entry per id: a repeated id drops the earlier entry and goes to the end with the
    // later windows.
    std::erase_if(plan, [&](const auto& entry) { return entry.first == id; });
    plan.emplace_back(id, std::move(*merged));
  }
  return plan;
}

// One calendar's listing of one window.
struct CalendarListing {
  // Listings are collected in the order they finish, so each one has to carry its calendar's id.
  std::string calendar_id;
  google::GoogleEventListing read;
};
using AccountCalendars = std::pair<std::string, std::vector<GoogleCalendarInfo>>;

}  // namespace

qim::Result<void> sync_external_calendars(const SyncRequest& request) {
  const ExternalCalendarStore& store = request.store;
  // Taken before the reads below, so that a change made during or after them shows up as a
  // different generation at the write. Taken later, it could let a stale calendar list through.
  const std::uint64_t expected = store.change_generation();
  auto listed = store.list_calendars();
  if (!listed) return tl::unexpected(listed.error());
  auto plan_read = read_refresh_plan(store);
  if (!plan_read) return tl::unexpected(plan_read.error());
  if (listed->empty()) return {};
  const UtcTime start_utc = window_bound_utc(request.window_start, request.time_zone);
  const UtcTime end_utc = window_bound_utc(request.window_end, request.time_zone);

  // Tokens one after the other, before any listing starts.
  std::map<std::string, GoogleAccess> access;
  std::optional<qim::Error> held_back;
  std::set<std::string> held_accounts;
  for (const auto& calendar : *listed) {
    // Three calendars of one account ask for one token. A held account is remembered as well, so
    // its failed request is not repeated for its next calendar.
    if (calendar.source != ExternalCalendarSource::Google || access.contains(calendar.account) ||
        held_accounts.contains(calendar.account)) {
      continue;
    }
    auto granted = google::google_access_token(calendar.account);
    if (!granted) {
      // Other token errors, such as a failed connection, end the run here before any listing
      // starts.
      if (!account_needs_reconnect(granted.error())) return tl::unexpected(granted.error());
      held_accounts.insert(calendar.account);
      if (!held_back) held_back = granted.error();
      continue;
    }
    access.emplace(calendar.account, std::move(*granted));
  }
  // Calendars of an account that must be reconnected keep their cache and
  // marks as they are until it is.
  std::vector<ExternalCalendar> calendars;
  for (auto& calendar : *listed) {
    if (calendar.source == ExternalCalendarSource::Google && held_accounts.contains(calendar.account)) continue;
    calendars.push_back(std::move(calendar));
  }
  // commit_refresh_plan refuses a plan that names a calendar outside its list, so entries of
  // held-back calendars must go. Their marks survive because only ids in the plan are reset.
  RefreshPlan plan;
  for (auto& entry : *plan_read) {
    if (std::any_of(calendars.begin(), calendars.end(), [&](const auto& c) { return c.id == entry.first; })) {
      plan.push_back(std::move(entry));
    }
  }
  if (calendars.empty()) {
    if (held_back) return tl::unexpected(*held_back);
    return {};
  }

  const auto listing = [](const std::string& calendar_id, qim::Result<google::GoogleEventListing> read)
      -> qim::Result<CalendarListing> {
    if (!read) return tl::unexpected(read.error());
    return CalendarListing{calendar_id, std::move(*read)};
  };
  std::vector<std::function<qim::Result<CalendarListing>()>> visible_calls;
  for (const auto& calendar : calendars) {
    if (calendar.source != ExternalCalendarSource::Google) continue;
    // The calls keep a reference into access, which is not changed after the token loop and
    // outlives the branches. at() finds the account because each Google calendar still in the list
    // was granted a token.
    const GoogleAccess& granted = access.at(calendar.account);
    visible_calls.push_back([&granted, listing, id = calendar.id, remote = calendar.remote_id, start_utc, end_utc] {
      return listing(id, google::google_read_events(granted, remote, start_utc, end_utc));
    });
  }
  std::vector<std::function<qim::Result<AccountCalendars>()>> list_calls;
  // Named, not bound: clang before 16 takes no binding into a lambda.
  for (const auto& entry : access) {
    const GoogleAccess& granted = entry.second;
    list_calls.push_back([&granted]() -> qim::Result<AccountCalendars> {
      auto records = google::google_list_calendars(granted);
      if (!records) return tl::unexpected(records.error());
      return AccountCalendars{granted.account, std::move(*records)};
    });
  }
  std::vector<std::function<qim::Result<CalendarListing>()>> pending_calls;
  std::optional<qim::Error> pending_refusal;
  bool device_pending = false;
  // Rounded down to a whole day, so a visible window that ends partway through a UTC day does not
  // claim to cover that day.
  const Date visible_end_date{std::chrono::floor<std::chrono::days>(end_utc)};
  for (const auto& calendar : calendars) {
    for (const auto& [id, windows] : plan) {
      if (id != calendar.id) continue;
      for (const auto& window : windows) {
        // Skips a marked window that the visible listing already covers. With a zone at +02:00 and
        // a visible window of 1 March to 1 June, end_utc is 31 May 22:00 and visible_end_date is
        // 31 May. A mark for April is skipped, while one for 1 May to 1 June is fetched because 31
        // May is before 1 June.
        if (!(date_midnight_utc(window.start) < start_utc) && !(visible_end_date < window.end)) continue;
        if (calendar.source == ExternalCalendarSource::Device) {
          device_pending = true;
          continue;
        }
        const auto granted = access.find(calendar.account);
        if (granted == access.end()) {
          pending_refusal = qim::Error("Google refresh account is unavailable");
          continue;
        }
        pending_calls.push_back([&access = granted->second, listing, id = calendar.id, remote = calendar.remote_id,
                                 window] {
          return listing(id, google::google_read_events(access, remote, date_midnight_utc(window.start),
                                                        date_midnight_utc(window.end)));
        });
      }
    }
  }

  FirstFailure failure;
  // Recorded before the branches start, which makes their workers stop without opening a call.
  if (pending_refusal) failure.record(*pending_refusal);
  std::vector<CalendarListing> visible;
  std::vector<AccountCalendars> lists;
  std::vector<CalendarListing> pending;
  {
    // The three branches share failure, so an error in one keeps the others from starting further
    // calls. Each fills its own vector, and the closing brace joins all three; the results must
    // not be read before it. Up to 12 listing calls can be open at once, 4 per branch.
    std::jthread visible_branch(
        [&] { visible = run_bounded_calls(visible_calls, kListingCallsPerBranch, failure); });
    std::jthread list_branch([&] { lists = run_bounded_calls(list_calls, kListingCallsPerBranch, failure); });
    std::jthread pending_branch(
        [&] { pending = run_bounded_calls(pending_calls, kListingCallsPerBranch, failure); });
  }
  if (auto error = failure.error()) return tl::unexpected(*error);
  if (device_pending) return qim::fail("Device calendar refresh is unavailable on this platform");

  // Keyed by account as well as calendar id, because a shared calendar can appear under the same
  // id in two accounts with different write access.
  std::map<std::pair<std::string, std::string>, GoogleCalendarInfo> metadata_map;
  for (auto& [account, records] : lists) {
    for (auto& info : records) metadata_map[{account, info.id}] = std::move(info);
  }
  std::vector<ExternalCalendar> metadata;
  for (const auto& calendar : calendars) {
    if (calendar.source != ExternalCalendarSource::Google) continue;
    const auto found = metadata_map.find({calendar.account, calendar.remote_id});
    // A calendar its account no longer lists gets no metadata row, so its stored name, color and
    // writable flag stay as they are.
    if (found == metadata_map.end()) continue;
    metadata.push_back(ExternalCalendar{calendar.id, calendar.account, calendar.remote_id, found->second.name,
                                           found->second.color_hex, ExternalCalendarSource::Google,
                                           found->second.writable,
                                           // kept as stored: the metadata compares equal when Google's is
                                           calendar.unreadable_events});
  }
  std::vector<ExternalEvent> events;
  // Each Google calendar listed gets its count, none too: an event read
  // since, or gone, no longer counts.
  std::map<std::string, std::set<std::string>> unreadable;
  for (auto* group : {&visible, &pending}) {
    for (auto& [calendar_id, read] : *group) {
      std::move(read.events.begin(), read.events.end(), std::back_inserter(events));
      // A set counts an event once when both listings report it: keys a and b from the visible
      // window and b and c from a marked one give 3.
      unreadable[calendar_id].insert(read.unreadable.begin(), read.unreadable.end());
    }
  }

  // Tests the plan, not pending_calls: marks lying inside the visible window needed no call of
  // their own but still have to be cleared.
  if (!plan.empty()) {
    if (auto committed = commit_refresh_plan(store, {calendars, plan, request.window_start, request.window_end,
                                                     start_utc, end_utc, events, metadata, expected});
        !committed) {
      return tl::unexpected(committed.error());
    }
  } else {
    WindowReplacement replacement{.window_start = request.window_start, .window_end = request.window_end,
                                  .start_utc = start_utc, .end_utc = end_utc, .events = events,
                                  .compare = CompareMode::On, .expected_generation = expected,
                                  .metadata = metadata};
    for (const auto& calendar : calendars) replacement.calendar_ids.push_back(calendar.id);
    auto applied = replace_external_window(store, replacement);
    if (!applied) return tl::unexpected(applied.error());
    // false means the write was refused without an error of its own, so it is turned into the
    // message commit_refresh_plan gives for a changed store.
    if (!*applied) return qim::fail("External calendars changed during sync; retrying shortly");
  }
  UnreadableCounts counts;
  for (const auto& [calendar_id, keys] : unreadable) counts.emplace_back(calendar_id, keys.size());
  // Comes after the event write, so a refused write leaves the earlier counts in place.
  if (auto recorded = record_unreadable_events(store, counts); !recorded) return tl::unexpected(recorded.error());
  qim::log::info(kLogTarget, "External calendar sync completed: " + std::to_string(metadata.size()) +
                                 " Google calendars, " + std::to_string(events.size()) + " events");
  // The other accounts are stored by now; returning the error tells the caller that one still
  // needs reconnecting.
  if (held_back) return tl::unexpected(*held_back);
  return {};
}

}  // namespace qim_app_shared::external_calendars
