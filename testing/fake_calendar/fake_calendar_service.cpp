/*
 * Answers calendar requests from a model held in memory. Every routed operation ends in handle,
 * which tries a queued reply, then a script, then the built-in model. Changes sent by clients run
 * through mutate, which applies a request id once, raises the calendar's revision and notes the
 * change for the sync log and the change hook. Windows, lists, density and free-busy all select
 * their events through events_in, so they agree on what falls in a time range. One mutex guards
 * the state: the model runs with it held, scripts and hooks without it.
 */
#include "testing/fake_calendar/fake_calendar_service.h"
#include "testing/fake_calendar/fake_event_rows.h"
#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_calendar/fake_series_expansion.h"
#include "testing/fake_calendar/fake_series_writes.h"

#include <date/tz.h>

#include <algorithm>
#include <deque>
#include <cstdio>
#include <optional>
#include <mutex>
#include <set>
#include <tuple>

namespace tavik::testing {
namespace {

// Event rows are brought to this length when they are added or created, so columns 0 to 35 can be
// indexed directly in stored rows.
constexpr std::size_t kEventColumns = 36;

// Position of the request id in p3 of each journaled mutation.
const std::map<std::string, std::size_t>& request_id_positions() {
  static const std::map<std::string, std::size_t> positions{
      {"HAPI_PatchEvent", 14},
      {"HAPI_CreateEvent", 14},
      {"HAPI_DeleteEvent", 2},
      {"HAPI_SplitRecurringSeries", 4},
      {"HAPI_DeleteRecurringFollowing", 4},
      {"HAPI_CreateRecurrenceException", 4},
      {"HAPI_DeleteRecurrenceException", 3},
  };
  return positions;
}

// Position of the client's own id in p3 of the mutations that carry one;
// past the end for the others.
std::size_t origin_client_position(const std::string& op) {
  if (op == "HAPI_CreateEvent") return 21;
  if (op == "HAPI_PatchEvent") return 19;
  if (op == "HAPI_DeleteEvent") return 3;
  // Read through `at`, this position is past the end of any row and gives an empty text.
  return std::size_t(-1);
}

// Routed from construction on; script and queue_http add routes for other names.
// HAPI_DeleteCalendar and HAPI_SubmitFeedback have no branch in model, so without a script or a
// queued reply a signed-in caller gets "unscripted" with status 500.
const char* const kKnownOperations[] = {
    "HAPI_ListCalendars",          "HAPI_ListSharedCalendars",      "HAPI_GetWorkingTimeZone",
    "HAPI_SetWorkingTimeZone",     "HAPI_RegisterHorlaneSyncClient", "HAPI_AckHorlaneSyncClient",
    "HAPI_LoadHorlaneEventWindows", "HAPI_ListEventsUnified",        "HAPI_ProjectEventsUnified",
    "HAPI_FreeBusyQuery",          "HAPI_LoadHorlaneDensityWindows", "HAPI_PatchEvent",
    "HAPI_CreateEvent",            "HAPI_DeleteEvent",              "HAPI_SplitRecurringSeries",
    "HAPI_DeleteRecurringFollowing", "HAPI_CreateRecurrenceException",
    "HAPI_DeleteRecurrenceException", "HAPI_DeleteCalendar",        "HAPI_SubmitFeedback",
    "HAPI_SyncHorlane",
};

// Reads a row of any length: a missing column is an empty text. The result refers into `t`, so it
// must not outlive the row or a resize of it.
const std::string& at(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

std::size_t read_count(const std::string& text, std::size_t fallback) {
  // Signs, blanks and letters all give the fallback. A number of digits too large for stoull
  // throws and ends at the same fallback.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return fallback;
  try {
    return static_cast<std::size_t>(std::stoull(text));
  } catch (...) {
    return fallback;
  }
}

HttpReply envelope_reply(const FakeEnvelope& e, int status = 200) {
  return HttpReply::json(e.to_json(), status);
}

}  // namespace

// All data of the service, shared by the public methods and the routes on the server. Apart from
// handle, which takes the mutex itself, the methods expect the caller to hold it. The mutex is not
// recursive, so they must not call the public methods of FakeCalendarService, which lock it again.
struct FakeCalendarService::State {
  FakeServer* server = nullptr;
  mutable std::mutex mutex;
  // Pairs of user and token; one user may hold several tokens. The ordering by user first is what
  // session_of relies on.
  std::set<std::pair<std::string, std::string>> sessions;
  std::map<std::string, FakeRows> calendars;
  std::map<std::string, FakeRows> shared;
  std::map<std::string, FakeTexts> zones;
  std::map<std::string, FakeTexts> events;
  // The rows added naming a series other than their own (its exceptions
  // and occurrences, some perhaps gone since), by series: a master added
  // under an id none names has no exception to leave room for, and a
  // series' rows are found without a look at every row. Clones are not
  // here: their ids start with their series' id.
  std::map<std::string, std::set<std::string>> series_members;
  // Nothing takes an id out of these sets again, so a reader must check that the row still exists
  // and still names the series, as events_of does.
  void add_member(const FakeTexts& row) {
    const std::string& series = at(row, event_column::series_id);
    const std::string& id = at(row, event_column::id);
    if (!series.empty() && series != id) series_members[series].insert(id);
  }
  // The finished reply of each applied mutation by user, operation and request id, so that a
  // repeat gets the same answer without a second change.
  std::map<std::tuple<std::string, std::string, std::string>, HttpReply> by_request_id;
  std::size_t applied = 0;
  std::size_t next_id = 1;
  std::vector<FakeTexts> registrations;
  std::vector<FakeTexts> acks;
  // Raised by every touch and built into window and density tokens; a calendar without an entry
  // counts as revision 0.
  std::map<std::string, std::uint64_t> calendar_revisions;
  std::map<std::string, std::string> token_calendars;  // every window token handed out -> its calendar
  std::size_t windows_sent = 0;
  std::set<std::string> stale_calendars;
  std::vector<std::tuple<std::string, std::int64_t, std::int64_t>> busy;
  std::map<std::string, std::string> density_roles;
  std::set<std::string> density_forbidden;
  // Replies waiting per operation, used up one per request and ahead of any script.
  std::map<std::string, std::deque<HttpReply>> queues;
  std::map<std::string, Script> scripts;
  std::set<std::string> drop_next;
  std::vector<std::pair<std::string, FakeEnvelope>> log;
  FakeSyncLog sync_log;
  std::function<void(const FakeCalendarChange&)> change_hook;
  std::vector<FakeCalendarChange> outbox;  // applied under the lock, announced after it

  HttpReply handle(const std::string& op, const HttpRequestRecord& record);
  HttpReply model(const std::string& op, const FakeEnvelope& request);
  HttpReply mutate(const std::string& op, const FakeEnvelope& request);
  FakeTexts new_event_row(const std::string& calendar_id);
  /// The series a split starts at its occurrence; its id. `rule_before` is
  /// the split series' rule before its cut.
  std::string split_successor(const std::string& series_id, const std::string& rule_before,
                              const FakeTexts& split_request);
  // Has to be called for every change to a calendar's events. Without the new revision a client's
  // old token would still match and be answered "reuse", and without the log entry a sync would
  // not report the change.
  void touch(const std::string& calendar_id) {
    ++calendar_revisions[calendar_id];
    sync_log.record(calendar_id, "event", "event_upsert");
  }
  std::string token_for(const std::string& calendar_id, std::int64_t start, std::int64_t end) const;
  std::vector<FakeTexts> events_in(const std::set<std::string>& calendars, std::int64_t start,
                                   std::int64_t end) const;
  HttpReply load_windows(const FakeEnvelope& request);
  HttpReply list_unified(const FakeEnvelope& request);
  HttpReply project(const FakeEnvelope& request);
  HttpReply free_busy(const FakeEnvelope& request);
  HttpReply density(const FakeEnvelope& request);
  HttpReply sync(const FakeEnvelope& request);
};

namespace {

std::optional<date::local_days> read_iso_date(const std::string& text) {
  int y = 0;
  unsigned m = 0;
  unsigned d = 0;
  char tail = 0;
  // The trailing %c catches leftovers: "2024-2-030" has ten characters but reads as four fields
  // and is refused. Exactly three fields means the text ended with the day.
  if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &tail) != 3) {
    return std::nullopt;
  }
  const date::year_month_day ymd{date::year{y}, date::month{m}, date::day{d}};
  // Refuses dates that no calendar has, such as "2024-02-30".
  if (!ymd.ok()) return std::nullopt;
  return date::local_days(ymd);
}

std::int64_t read_instant(const std::string& text) {
  try {
    std::size_t used = 0;
    const long long v = std::stoll(text, &used);
    // The whole text must be a number: in "12x" only two of three characters are used, so it gives
    // 0, as do an empty text and one out of range.
    return used == text.size() ? v : 0;
  } catch (...) {
    return 0;
  }
}

// A window token without the sync position it starts with.
std::string window_part(const std::string& token) {
  if (token.rfind("v4:", 0) != 0) return token;
  const auto colon = token.find(':', 3);
  return colon == std::string::npos ? std::string() : token.substr(colon + 1);
}

// The compact form the service sends events in: a template row of what all
// occurrences share and an instance row per occurrence.
FakeTexts template_of(const FakeTexts& e) {
  // The 31 texts are filled without gaps: 0 to 2 are ids, 3 to 10 come from columns 1 to 8, 11 to
  // 18 keep their numbers, 19 and 20 are dates, 21 to 26 come from columns 22 to 27 and 27 to 30
  // from columns 32 to 35.
  FakeTexts t(31);
  t[0] = "tpl-" + at(e, event_column::id);
  t[1] = at(e, event_column::id);
  t[2] = at(e, event_column::series_id);
  for (std::size_t c = 1; c <= 8; ++c) t[c + 2] = at(e, c);
  for (std::size_t c = 11; c <= 18; ++c) t[c] = at(e, c);
  t[19] = at(e, event_column::first_date);
  t[20] = at(e, event_column::end_date);
  for (std::size_t c = 22; c <= 27; ++c) t[c - 1] = at(e, c);
  for (std::size_t c = 32; c <= 35; ++c) t[c - 5] = at(e, c);
  return t;
}

FakeTexts instance_of(const FakeTexts& e) {
  // The second text names the template, so it must be built just as text 0 in template_of. What
  // differs between occurrences, their times, detail and key, travels here.
  return {at(e, event_column::id),  "tpl-" + at(e, event_column::id),       at(e, event_column::start),
          at(e, event_column::end), at(e, event_column::occurrence_detail), at(e, event_column::occurrence_key)};
}

void put_unified(FakeEnvelope& out, const std::vector<FakeTexts>& events, std::size_t from,
                 std::size_t count) {
  FakeRows templates;
  // Each event sent brings its own template, at the same position in p5[0] as its instance has in
  // p4. A start past the last event sends none.
  for (std::size_t i = from; i < events.size() && i < from + count; ++i) {
    out.p4.push_back(instance_of(events[i]));
    templates.push_back(template_of(events[i]));
  }
  out.p5 = {templates};
}

}  // namespace

// A window's token is also a sync position: it starts with the change log's
// head when the window was answered ("v4:n:"), so that a sync from it reports
// only later changes; the rest names the window and its calendar's revision.
std::string FakeCalendarService::State::token_for(const std::string& calendar_id, std::int64_t start,
                                                  std::int64_t end) const {
  // With log head "v4:12" and revision 3, the window 0 to 1000 of cal-1 gets
  // "v4:12:cal-1:0:1000:3". A later touch makes the last part 4, and the old token no longer
  // matches.
  auto found = calendar_revisions.find(calendar_id);
  const std::uint64_t revision = found == calendar_revisions.end() ? 0 : found->second;
  return sync_log.head_token() + ":" + calendar_id + ":" + std::to_string(start) + ":" + std::to_string(end) + ":" +
         std::to_string(revision);
}

std::vector<FakeTexts> FakeCalendarService::State::events_in(const std::set<std::string>& calendars,
                                                            std::int64_t start,
                                                            std::int64_t end) const {
  // A master whose own slot an exception took shows as that exception.
  std::set<std::pair<std::string, std::string>> taken;
  // Collected over all events before any is selected, because an exception may come after its
  // master in id order.
  for (const auto& [id, e] : events) {
    if (at(e, event_column::kind) == "recurrence_exception") {
      taken.emplace(at(e, event_column::series_id), at(e, event_column::occurrence_key));
    }
  }
  std::vector<FakeTexts> out;
  for (const auto& [id, e] : events) {
    if (!calendars.count(at(e, event_column::calendar_id))) continue;
    if (at(e, event_column::kind) == "recurrence_master" && taken.count({id, at(e, event_column::occurrence_key)})) continue;
    const std::int64_t s = read_instant(at(e, event_column::start));
    // An end that is missing or before the start is raised to the start, which makes the event one
    // without length.
    const std::int64_t f = std::max(s, read_instant(at(e, event_column::end)));
    // The range includes its start and excludes its end. For 100 to 200, an event from 50 to 100
    // is out and one from 150 to 250 is in; events without length are in at 100 and out at 200.
    if (s < end && (f > start || (f == s && s >= start))) out.push_back(e);
  }
  // The order is that of the ids as text, "ev-10" before "ev-2", not of time. Offsets count in
  // this order, so pages fit together as long as the events do not change.
  return out;
}

HttpReply FakeCalendarService::State::load_windows(const FakeEnvelope& request) {
  const std::size_t page_size = read_count(at(request.p3, 1), 120);
  FakeEnvelope reply = FakeEnvelope::success("HAPI_LoadHorlaneEventWindows",
                                             {"", "", "", "0", "", "", "", "", "", "", "200", "2"});
  // Each asked window is a row of calendar, start, end and the client's token. It gets one row in
  // the reply's p4, carrying its position; only windows sent with events also get an entry in p6.
  for (std::size_t i = 0; i < request.p4.size(); ++i) {
    const FakeTexts& r = request.p4[i];
    const std::string& calendar = at(r, 0);
    const std::int64_t start = read_instant(at(r, 1));
    const std::int64_t end = read_instant(at(r, 2));
    const std::string token = token_for(calendar, start, end);
    // Unchanged since the client's copy: it keeps its token, position and all.
    if (!at(r, 3).empty() && window_part(at(r, 3)) == window_part(token)) {
      reply.p4.push_back({std::to_string(i), calendar, at(r, 1), at(r, 2), "", "reuse", "", at(r, 3), "", "1"});
      continue;
    }
    // A token names one calendar's window; sent for another it is refused.
    if (auto issued = token_calendars.find(at(r, 3)); issued != token_calendars.end() && issued->second != calendar) {
      reply.p4.push_back({std::to_string(i), calendar, at(r, 1), at(r, 2), "", "invalid_token", "", "", "", ""});
      continue;
    }
    token_calendars[token] = calendar;
    // Windows answered "reuse" or "invalid_token" have left the loop by now, so the count covers
    // only those sent in full, stale ones included.
    ++windows_sent;
    const auto rows = events_in({calendar}, start, end);
    // A stale window still carries its events but no token, so nothing in this answer can be sent
    // back to earn a "reuse".
    const bool stale = stale_calendars.count(calendar) > 0;
    FakeEnvelope window = FakeEnvelope::success("");
    window.p3 = FakeTexts(16);
    window.p3[2] = at(r, 1);
    window.p3[3] = at(r, 2);
    window.p3[5] = calendar;
    window.p3[6] = std::to_string(i);
    window.p3[11] = std::to_string(page_size);
    window.p3[14] = stale ? "" : token;
    window.p3[15] = stale ? "stale" : "current";
    // With 150 events and pages of 120, only the first 120 are sent, with "1", "120" and "k120".
    // HAPI_ListEventsUnified for the same window and offset "120" gives the rest, since both count
    // in the order of events_in.
    if (rows.size() > page_size) {
      window.p3[8] = "1";
      window.p3[9] = std::to_string(page_size);
      window.p3[10] = "k" + std::to_string(page_size);
    }
    put_unified(window, rows, 0, page_size);
    reply.p6.push_back(window);
    reply.p4.push_back({std::to_string(i), calendar, at(r, 1), at(r, 2), "", stale ? "stale" : "changed",
                        "", stale ? "" : token, "", ""});
  }
  return envelope_reply(reply);
}

HttpReply FakeCalendarService::State::list_unified(const FakeEnvelope& request) {
  std::set<std::string> calendars;
  for (const auto& row : request.p4) calendars.insert(at(row, 0));
  const auto rows = events_in(calendars, read_instant(at(request.p3, 0)), read_instant(at(request.p3, 1)));
  // At least one event per page; with a size of 0 the next offset would equal this one and a
  // client following it would never reach the end.
  const std::size_t size = std::max<std::size_t>(1, read_count(at(request.p3, 2), 120));
  const std::size_t offset = read_count(at(request.p3, 3), 0);
  FakeEnvelope reply = FakeEnvelope::success("HAPI_ListEventsUnified", FakeTexts(9));
  // Of 150 events with size 120, the page at offset 0 names 120 as the next offset; at offset 120
  // the sum is 240, so nothing more is announced.
  const bool more = offset + size < rows.size();
  reply.p3[1] = more ? "1" : "0";
  if (more) {
    reply.p3[2] = std::to_string(offset + size);
    reply.p3[3] = "k" + std::to_string(offset + size);
  }
  reply.p3[8] = "current";
  put_unified(reply, rows, offset, size);
  return envelope_reply(reply);
}

HttpReply FakeCalendarService::State::project(const FakeEnvelope& request) {
  std::set<std::string> calendars;
  for (const auto& row : request.p4) calendars.insert(at(row, 0));
  const auto rows = events_in(calendars, read_instant(at(request.p3, 0)), read_instant(at(request.p3, 1)));
  FakeEnvelope reply = FakeEnvelope::success("HAPI_ProjectEventsUnified", FakeTexts(9));
  reply.p3[1] = "0";
  reply.p3[8] = "current";
  // Takes no page size: all matching events go out in one reply, which always says that no more
  // follow.
  put_unified(reply, rows, 0, rows.size());
  return envelope_reply(reply);
}

HttpReply FakeCalendarService::State::density(const FakeEnvelope& request) {
  const std::string& start_text = at(request.p3, 0);
  const std::string& end_text = at(request.p3, 1);
  const std::string& zone_name = at(request.p3, 2);
  const auto first_date = read_iso_date(start_text);
  const auto end_date = read_iso_date(end_text);
  const date::time_zone* zone = nullptr;
  try {
    // locate_zone throws for a name it does not know; the pointer then stays null and the check
    // below refuses the request.
    zone = date::locate_zone(zone_name);
  } catch (const std::exception&) {
  }
  // The end date is excluded, so equal dates would cover no day and are refused like reversed
  // ones.
  if (!first_date || !end_date || !zone || *end_date <= *first_date) {
    return envelope_reply(FakeEnvelope::failure("HAPI_LoadHorlaneDensityWindows", "400001"));
  }
  const date::local_days first = *first_date;
  // Whole days on the calendar, whatever their length in hours: 2024-03-01 to 2024-03-04 is 3.
  const auto span = (*end_date - first).count();
  // Day bounds follow the zone's own midnights, so a day with a clock change has 23 or 25 hours in
  // many zones. `choose::earliest` settles a midnight that occurs twice or not at all, where
  // to_sys would otherwise throw.
  auto day_start_ms = [&](date::local_days day) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               zone->to_sys(date::local_seconds(day), date::choose::earliest).time_since_epoch())
        .count();
  };

  FakeEnvelope reply = FakeEnvelope::success(
      "HAPI_LoadHorlaneDensityWindows",
      {start_text, end_text, zone_name, std::to_string(span), "1", "1096", "200"});
  for (const auto& selector : request.p4) {
    const std::string& calendar = at(selector, 0);
    FakeEnvelope answer = FakeEnvelope::success("");
    // Checked before the token, so a forbidden calendar is refused even when the client holds a
    // matching one.
    if (density_forbidden.count(calendar)) {
      answer.p3 = {calendar, "forbidden", "", ""};
      reply.p6.push_back(answer);
      continue;
    }
    auto role_found = density_roles.find(calendar);
    const std::string role = role_found == density_roles.end() ? "owner" : role_found->second;
    auto revision = calendar_revisions.find(calendar);
    // Holds everything that selects the counts: the calendar's revision, both dates and the zone.
    // Any touch of the calendar changes it, and the client then gets "replace" with new runs.
    const std::string token = "d1:" + calendar + ":" +
                              std::to_string(revision == calendar_revisions.end() ? 0 : revision->second) +
                              ":" + start_text + ":" + end_text + ":" + zone_name;
    if (at(selector, 1) == token) {
      answer.p3 = {calendar, "reuse", token, role};
      reply.p6.push_back(answer);
      continue;
    }
    answer.p3 = {calendar, "replace", token, role};
    // Days with equal counts and all-day flags become one run.
    std::size_t run_start = 0;
    // Starts as a run of empty days, which close_run never sends. Daily counts 0, 2, 2, 0, 1 give
    // two runs: start 1 for 2 days with count 2, and start 4 for 1 day with count 1.
    std::pair<std::size_t, int> run_value{0, 0};
    auto close_run = [&](std::size_t day) {
      if (run_value.first > 0 && day > run_start) {
        answer.p4.push_back({std::to_string(run_start), std::to_string(day - run_start),
                             std::to_string(run_value.first), std::to_string(run_value.second)});
      }
    };
    for (std::size_t day = 0; day < static_cast<std::size_t>(span); ++day) {
      const auto from = day_start_ms(first + date::days(day));
      const auto to = day_start_ms(first + date::days(day + 1));
      // Each day ends where the next begins. An event that spans several days is counted on every
      // one of them.
      const auto on_day = events_in({calendar}, from, to);
      std::pair<std::size_t, int> value{on_day.size(), 0};
      for (const auto& e : on_day) {
        if (at(e, event_column::all_day) == "1") value.second = 1;
      }
      // This role learns only whether a day is taken, not how many events it has or whether one
      // lasts all day. Days with 2 and 5 events therefore become one run.
      if (role == "freebusy") value = {value.first > 0 ? 1 : 0, 0};
      if (value != run_value) {
        close_run(day);
        run_start = day;
        run_value = value;
      }
    }
    // The loop closes a run only when the value changes, so the run that reaches the last day is
    // closed here.
    close_run(static_cast<std::size_t>(span));
    reply.p6.push_back(answer);
  }
  return envelope_reply(reply);
}

// A user's sync covers the calendars they see, their own and those shared
// with them, and answers both kinds of rows: the client keeps only the
// calendars a sync lists. Changes of another account's calendars are not
// theirs to see (a calendar no account lists is everyone's).
HttpReply FakeCalendarService::State::sync(const FakeEnvelope& request) {
  const std::string& user = request.p1;
  FakeRows rows = calendars[user];
  const FakeRows& shared_rows = shared[user];
  rows.insert(rows.end(), shared_rows.begin(), shared_rows.end());
  std::set<std::string> seen, listed;
  for (const auto& row : rows) seen.insert(at(row, calendar_column::id));
  for (const auto* lists : {&calendars, &shared}) {
    for (const auto& [owner, owned] : *lists) {
      for (const auto& row : owned) listed.insert(at(row, calendar_column::id));
    }
  }
  return envelope_reply(sync_log.answer(request, rows, [&](const FakeSyncChange& change) {
    // A change recorded for one user, as a new working zone is, goes to that user alone; this is
    // decided before the calendar is looked at.
    if (!change.user.empty()) return change.user == user;
    return change.calendar_id.empty() || seen.count(change.calendar_id) > 0 || listed.count(change.calendar_id) == 0;
  }));
}

HttpReply FakeCalendarService::State::free_busy(const FakeEnvelope& request) {
  // Only calendars the caller lists, their own or shared with them, answer
  // from their events: no one learns the times of a calendar not theirs.
  std::set<std::string> listed, calendars;
  for (const auto* lists : {&this->calendars, &shared}) {
    if (auto found = lists->find(request.p1); found != lists->end()) {
      for (const auto& row : found->second) listed.insert(at(row, calendar_column::id));
    }
  }
  // The calendar id is the second text of a row here, while the other queries have it first.
  for (const auto& row : request.p4) calendars.insert(at(row, 1));
  std::set<std::string> readable;
  for (const auto& id : calendars) {
    if (listed.count(id)) readable.insert(id);
  }
  const std::int64_t start = read_instant(at(request.p3, 0));
  const std::int64_t end = read_instant(at(request.p3, 1));
  FakeEnvelope reply = FakeEnvelope::success("HAPI_FreeBusyQuery");
  const auto interval = [&](const std::string& calendar, std::int64_t s, std::int64_t e) {
    reply.p4.push_back({"", "", calendar, "", std::to_string(s), std::to_string(e)});
  };
  // Every event of an asked calendar that holds its time is busy, as the
  // service reckons it from the calendar itself; free ("transparent") and
  // cancelled events are not.
  for (const auto& e : events_in(readable, start, end)) {
    if (at(e, event_column::transparency) == "transparent" || at(e, event_column::status) == "cancelled") continue;
    const std::int64_t s = read_instant(at(e, event_column::start));
    const std::int64_t f = read_instant(at(e, event_column::end));
    // Events without length or with an end before the start take no time. The times go out whole,
    // not cut to the asked range.
    if (s < f) interval(at(e, event_column::calendar_id), s, f);
  }
  // Intervals from add_busy answer for every asked calendar, whether or not the caller lists it,
  // and with the same overlap rule: one that only touches the range's start or end is left out.
  for (const auto& [calendar, s, e] : busy) {
    if (calendars.count(calendar) && s < end && e > start) interval(calendar, s, e);
  }
  return envelope_reply(reply);
}

std::string FakeCalendarService::State::split_successor(const std::string& series_id, const std::string& rule_before,
                                                        const FakeTexts& f) {
  FakeTexts successor = new_event_row(at(f, 0));
  const FakeTexts& old = events[series_id];
  successor[event_column::title] = at(f, 5);
  successor[event_column::description] = at(f, 6);
  successor[event_column::location] = at(f, 7);
  successor[event_column::all_day] = at(f, 8);
  successor[event_column::transparency] = at(f, 10);
  // Visibility and reminder owner are carried over from the split series, not read from the
  // request.
  successor[event_column::visibility] = at(old, event_column::visibility);
  successor[event_column::reminder_owner] = at(old, event_column::reminder_owner);
  successor[event_column::zone] = at(f, 16).empty() ? at(old, event_column::zone) : at(f, 16);
  successor[event_column::local_start] = at(f, 14);
  successor[event_column::local_end] = at(f, 15);
  // Refers to the zone just stored, so that column must be filled before this line; the local
  // times are turned into instants with it. A time that cannot be converted leaves its instant
  // empty.
  const std::string& zone = successor[event_column::zone];
  if (auto ms = local_to_instant(at(f, 14), zone)) successor[event_column::start] = std::to_string(*ms);
  if (auto ms = local_to_instant(at(f, 15), zone)) successor[event_column::end] = std::to_string(*ms);
  // An empty rule keeps the series' rule as it was before the cut; "stop"
  // ends the repetition at the split, and what follows is one event.
  const std::string rule = at(f, 11).empty() ? rule_before : at(f, 11);
  // "stop" wins even when the request also brings a rule. Otherwise an empty text 11 with an old
  // rule still gives a series, and a series that had no rule gives a single event.
  const bool repeats = at(f, 19) != "stop" && !rule.empty();
  successor[event_column::kind] = repeats ? "recurrence_master" : "default";
  successor[event_column::repeat_rule] = repeats ? rule : "";
  raise_event_version(successor);
  // Copied before the row is moved into the map; project_series then works on the stored row and
  // finds it by this id.
  const std::string id = successor[event_column::id];
  events[id] = std::move(successor);
  project_series(events, id);
  return id;
}

FakeTexts FakeCalendarService::State::new_event_row(const std::string& calendar_id) {
  FakeTexts row(kEventColumns);
  // Each call uses up a number, so no two rows created here share an id, even if the first is
  // deleted.
  row[event_column::id] = "ev-" + std::to_string(next_id++);
  row[event_column::calendar_id] = calendar_id;
  row[event_column::status] = "confirmed";
  row[event_column::kind] = "default";
  return row;
}

HttpReply FakeCalendarService::State::handle(const std::string& op,
                                             const HttpRequestRecord& record) {
  auto request = FakeEnvelope::from_json(record.body);
  std::optional<Script> script;
  {
    std::lock_guard lock(mutex);
    // Taken off the route as soon as one request has arrived, whatever becomes of that request, so
    // the drop applies to a single call.
    if (drop_next.erase(op) > 0) server->clear_behaviour(op);
    if (!request) return HttpReply::json("not an envelope", 400);
    // Logged before anything can answer, so requests() also lists calls that a queued reply, a
    // script or a refusal ended. Bodies that are no envelope are not in it.
    log.emplace_back(op, *request);
    auto queued = queues.find(op);
    // Queued replies come before the session check too, so a fault can be played to a caller who
    // is not signed in. Nothing is applied then.
    if (queued != queues.end() && !queued->second.empty()) {
      HttpReply reply = std::move(queued->second.front());
      queued->second.pop_front();
      return reply;
    }
    // Copied so that it stays whole if script() replaces it while it runs. An empty handler counts
    // as none, and the built-in model answers again.
    if (auto found = scripts.find(op); found != scripts.end() && found->second) script = found->second;
  }
  // Scripts run outside the lock so that they may inspect the service.
  if (script) return (*script)(*request);
  std::unique_lock lock(mutex);
  // Scripts never reach this check and have to call accepts() themselves.
  if (!sessions.count({request->p1, request->p2})) {
    return envelope_reply(FakeEnvelope::failure(op, "200003"), 401);
  }
  HttpReply reply = model(op, *request);
  // Emptied while the lock is held, so each change is announced by the request that made it, even
  // when others arrive at once.
  std::vector<FakeCalendarChange> changes = std::exchange(outbox, {});
  auto hook = change_hook;
  // Released before the hook runs, as the hook may call the service, which locks the same mutex.
  // The reply is returned only after the hook has run for every change.
  lock.unlock();
  if (hook) {
    for (const auto& change : changes) hook(change);
  }
  return reply;
}

HttpReply FakeCalendarService::State::model(const std::string& op, const FakeEnvelope& request) {
  const std::string& user = request.p1;
  if (op == "HAPI_ListCalendars") {
    const FakeRows& all = calendars[user];
    const std::size_t offset = read_count(at(request.p3, 0), 0);
    const std::size_t limit = read_count(at(request.p3, 1), 200);
    FakeRows page;
    // Of 250 calendars, offset "200" with the default limit of 200 gives the last 50. The reply
    // repeats the total, offset and limit in use.
    for (std::size_t i = offset; i < all.size() && page.size() < limit; ++i) page.push_back(all[i]);
    return envelope_reply(FakeEnvelope::success(
        op, {std::to_string(all.size()), std::to_string(offset), std::to_string(limit)},
        std::move(page)));
  }
  if (op == "HAPI_ListSharedCalendars") {
    const FakeRows& all = shared[user];
    const std::size_t offset = read_count(at(request.p3, 0), 0);
    const std::size_t limit = read_count(at(request.p3, 1), 200);
    FakeRows page;
    for (std::size_t i = offset; i < all.size() && page.size() < limit; ++i) page.push_back(all[i]);
    return envelope_reply(FakeEnvelope::success(
        op, {std::to_string(all.size()), std::to_string(offset), std::to_string(limit)}, std::move(page)));
  }
  if (op == "HAPI_GetWorkingTimeZone") {
    return envelope_reply(FakeEnvelope::success(op, zones[user]));
  }
  if (op == "HAPI_SetWorkingTimeZone") {
    zones[user] = request.p3;
    // Recorded with the user and without a calendar, so sync reports it to this account only.
    sync_log.record("", "working_timezone", "working_timezone_update", user);
    return envelope_reply(FakeEnvelope::success(op, request.p3));
  }
  if (op == "HAPI_RegisterHorlaneSyncClient") {
    registrations.push_back({at(request.p3, 0), at(request.p3, 1)});
    return envelope_reply(FakeEnvelope::success(op));
  }
  if (op == "HAPI_AckHorlaneSyncClient") {
    for (const auto& row : request.p4) acks.push_back(row);
    return envelope_reply(FakeEnvelope::success(op));
  }
  if (op == "HAPI_LoadHorlaneEventWindows") return load_windows(request);
  if (op == "HAPI_ListEventsUnified") return list_unified(request);
  if (op == "HAPI_ProjectEventsUnified") return project(request);
  if (op == "HAPI_FreeBusyQuery") return free_busy(request);
  if (op == "HAPI_LoadHorlaneDensityWindows") return density(request);
  if (op == "HAPI_SyncHorlane") return sync(request);
  if (request_id_positions().count(op)) return mutate(op, request);
  return envelope_reply(FakeEnvelope::failure(op, "unscripted"), 500);
}

HttpReply FakeCalendarService::State::mutate(const std::string& op, const FakeEnvelope& request) {
  const FakeTexts& f = request.p3;
  const std::string& request_id = at(f, request_id_positions().at(op));
  const auto key = std::make_tuple(request.p1, op, request_id);
  // A repeat returns here: nothing is applied, counted, logged or announced again. Refusals are
  // not stored, so the same id sent again after one is judged anew. Without a request id every
  // call is applied.
  if (!request_id.empty()) {
    if (auto seen = by_request_id.find(key); seen != by_request_id.end()) return seen->second;
  }

  FakeEnvelope reply = FakeEnvelope::success(op);
  FakeTexts deleted;
  if (op == "HAPI_CreateEvent") {
    FakeTexts row = new_event_row(at(f, 0));
    fill_created_event(row, f);
    // Whoever creates an event keeps personal reminders on it.
    row[event_column::reminder_owner] = request.p1;
    raise_event_version(row);
    const std::string id = row[event_column::id];
    events[id] = row;
    project_series(events, id);
    // Read back from the map instead of taken from `row`, so the reply shows the event as
    // project_series left it.
    reply.p3 = events[id];
  } else if (op == "HAPI_PatchEvent") {
    auto found = events.find(at(f, 0));
    // An event named with the wrong calendar is answered just like one that does not exist.
    if (found == events.end() || found->second[event_column::calendar_id] != at(f, 1)) {
      return envelope_reply(FakeEnvelope::failure(op, "404001"));
    }
    // A refusal leaves before the version is raised and before anything is counted or logged.
    if (auto refused = apply_event_patch(found->second, f)) return envelope_reply(FakeEnvelope::failure(op, *refused));
    raise_event_version(found->second);
    const std::string id = found->first;
    // The row still calls itself a master but no longer counts as one. Its own series id is
    // cleared first, then every other row naming the series is removed, exceptions included.
    if (found->second[event_column::kind] == "recurrence_master" && !is_series_master(found->second)) {
      // A series told to stop repeating is a single event from now on.
      found->second[event_column::kind] = "default";
      found->second[event_column::series_id].clear();
      found->second[event_column::occurrence_key].clear();
      std::erase_if(events, [&](const auto& e) { return e.first != id && at(e.second, event_column::series_id) == id; });
    }
    project_series(events, id);
    reply.p3 = events[id];
  } else if (op == "HAPI_DeleteEvent") {
    auto found = events.find(at(f, 0));
    if (found == events.end()) return envelope_reply(FakeEnvelope::failure(op, "404001"));
    const std::string id = found->first;
    // Reply and row are copied out before the erase, which makes `found` invalid. The row is kept
    // because the reply holds only three texts, while the announcement carries the whole event.
    reply.p3 = {id, "cancelled", found->second[event_column::calendar_id]};
    deleted = found->second;
    // Deleting a series deletes all of it.
    std::erase_if(events, [&](const auto& e) { return e.first == id || at(e.second, event_column::series_id) == id; });
  } else if (op == "HAPI_CreateRecurrenceException") {
    FakeTexts* existing = find_exception(events, at(f, 1), at(f, 2));
    if (auto refused = check_exception_revision(existing, f)) return envelope_reply(FakeEnvelope::failure(op, *refused));
    // An exception already in this slot is changed under its own id and version. Otherwise
    // exception_base supplies the start, and the next two lines fill in what it may lack: a row at
    // all, or an id.
    FakeTexts row = existing ? *existing : exception_base(events, at(f, 1), at(f, 2));
    if (row.empty()) row = new_event_row(at(f, 0));
    if (row[event_column::id].empty()) row[event_column::id] = new_event_row(at(f, 0))[event_column::id];
    if (!existing) row[event_column::version].clear();  // a new exception starts its own versions
    fill_exception(row, f);
    raise_event_version(row);
    // An exception with an id like "ev-7" does not start with its series' id, so events_of could
    // not find it by prefix without this entry.
    add_member(row);
    events[row[event_column::id]] = row;
    reply.p3 = row;
  } else if (op == "HAPI_DeleteRecurrenceException") {
    // An empty p3 confirms the removal.
  } else {
    // Splitting or cutting a series answers with the series itself (its
    // version raised); a split also names the successor series it created.
    if (auto refused = check_series_revision(events, at(f, 0), at(f, 1), at(f, 3))) {
      return envelope_reply(FakeEnvelope::failure(op, *refused));
    }
    FakeTexts& series = events[at(f, 1)];
    // Copied before end_series_before gets at the series, because a split without a rule of its
    // own passes this one on to the successor.
    const std::string rule_before = at(series, event_column::repeat_rule);
    raise_event_version(series);
    end_series_before(series, at(f, 2));
    // The cut comes first, then the rows after it are removed, then the series is projected from
    // its shortened state. The reply is read after all three.
    remove_following(events, at(f, 1), at(f, 2));
    project_series(events, at(f, 1));
    reply.p3 = events[at(f, 1)];
    if (op == "HAPI_SplitRecurringSeries") {
      // The successor is built after the old series is cut and has an id of its own, so the
      // removal of following rows cannot reach it.
      const std::string successor_id = split_successor(at(f, 1), rule_before, f);
      reply.p4 = {events[successor_id]};
    }
  }
  ++applied;
  // The calendar stands in a different place for each operation: a patch has it second, a deletion
  // takes it from the removed event by way of the reply, the others have it first.
  const std::string calendar_id = op == "HAPI_DeleteEvent" ? reply.p3[2] : at(f, op == "HAPI_PatchEvent" ? 1 : 0);
  // Must come before the outbox entry, which takes the log's head: the position announced then
  // includes this very change.
  touch(calendar_id);
  outbox.push_back({op, request.p1, calendar_id,
                    op == "HAPI_DeleteEvent" ? reply.p3[0] : at(reply.p3, event_column::id),
                    at(f, origin_client_position(op)), sync_log.head_token(),
                    op == "HAPI_DeleteEvent" ? deleted : (reply.p3.size() > event_column::end ? reply.p3 : FakeTexts{})});
  HttpReply http = envelope_reply(reply);
  // Stored last, when the change is fully applied, so that a stored reply always stands for a
  // change that happened.
  if (!request_id.empty()) by_request_id[key] = http;
  return http;
}

FakeCalendarService::FakeCalendarService() : FakeCalendarService(0) {}

FakeCalendarService::FakeCalendarService(std::uint16_t port) : m_server(port), m_state(std::make_shared<State>()) {
  m_state->server = &m_server;
  for (const char* op : kKnownOperations) {
    std::string name = op;
    // Each route holds a share of the state and its own copy of the name, so neither depends on
    // this loop or on `this`.
    m_server.route_operation(name, [state = m_state, name](const HttpRequestRecord& r) {
      return state->handle(name, r);
    });
  }
}

FakeCalendarService::~FakeCalendarService() = default;

std::string FakeCalendarService::base_url() const { return m_server.base_url(); }
FakeServer& FakeCalendarService::server() { return m_server; }
FakeSyncLog& FakeCalendarService::sync_log() { return m_state->sync_log; }

void FakeCalendarService::sign_in(const std::string& user_id, const std::string& token) {
  std::lock_guard lock(m_state->mutex);
  m_state->sessions.insert({user_id, token});
}

// Takes the mutex, which works from scripts because handle has released it before they run; code
// of State must look at `sessions` directly.
bool FakeCalendarService::accepts(const std::string& user_id, const std::string& token) const {
  std::lock_guard lock(m_state->mutex);
  return m_state->sessions.count({user_id, token}) > 0;
}

std::optional<std::string> FakeCalendarService::session_of(const std::string& user_id) const {
  std::lock_guard lock(m_state->mutex);
  // The empty text sorts before every token, so this lands on the user's first pair. With tokens
  // "t1" and "t2" for one user, "t1" is returned. For a user without any it lands on someone else
  // or at the end, hence the check.
  const auto found = m_state->sessions.lower_bound({user_id, std::string()});
  if (found == m_state->sessions.end() || found->first != user_id) return std::nullopt;
  return found->second;
}

void FakeCalendarService::sign_out_everyone() {
  std::lock_guard lock(m_state->mutex);
  m_state->sessions.clear();
}

void FakeCalendarService::sign_out(const std::string& user_id, const std::string& token) {
  std::lock_guard lock(m_state->mutex);
  m_state->sessions.erase({user_id, token});
}

void FakeCalendarService::add_calendar(const std::string& user_id, FakeTexts row) {
  std::lock_guard lock(m_state->mutex);
  // The id is read before the row is moved into the list.
  m_state->sync_log.record(row.empty() ? std::string() : row[calendar_column::id], "calendar", "calendar_upsert");
  m_state->calendars[user_id].push_back(std::move(row));
}

FakeRows FakeCalendarService::calendars(const std::string& user_id) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->calendars.find(user_id);
  return found == m_state->calendars.end() ? FakeRows{} : found->second;
}

void FakeCalendarService::set_calendars(const std::string& user_id, FakeRows rows) {
  std::lock_guard lock(m_state->mutex);
  // Replaces the whole list and writes nothing to the sync log, unlike add_calendar. A sync still
  // answers with the new rows, as it reads them from here.
  m_state->calendars[user_id] = std::move(rows);
}

void FakeCalendarService::add_shared_calendar(const std::string& user_id, FakeTexts row) {
  std::lock_guard lock(m_state->mutex);
  m_state->shared[user_id].push_back(std::move(row));
}

FakeRows FakeCalendarService::shared_calendars(const std::string& user_id) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->shared.find(user_id);
  return found == m_state->shared.end() ? FakeRows{} : found->second;
}

void FakeCalendarService::set_shared_calendars(const std::string& user_id, FakeRows rows) {
  std::lock_guard lock(m_state->mutex);
  m_state->shared[user_id] = std::move(rows);
}

std::optional<std::pair<std::string, FakeTexts>> FakeCalendarService::calendar_owner(
    const std::string& calendar_id) const {
  std::lock_guard lock(m_state->mutex);
  // Looks through the users' own lists only; a calendar that is merely shared with someone has no
  // owner here. The row is returned as a copy.
  for (const auto& [user, rows] : m_state->calendars) {
    for (const auto& row : rows) {
      if (at(row, calendar_column::id) == calendar_id) return std::pair{user, row};
    }
  }
  return std::nullopt;
}

void FakeCalendarService::on_change(std::function<void(const FakeCalendarChange&)> hook) {
  std::lock_guard lock(m_state->mutex);
  // There is one hook; setting another replaces it, and an empty one ends the announcements.
  m_state->change_hook = std::move(hook);
}

void FakeCalendarService::announce(const FakeCalendarChange& change) {
  std::function<void(const FakeCalendarChange&)> hook;
  {
    std::lock_guard lock(m_state->mutex);
    // Copied under the lock and called after it, so the hook may use the service or replace
    // itself. This only calls the hook: no revision is raised and nothing is logged.
    hook = m_state->change_hook;
  }
  if (hook) hook(change);
}

void FakeCalendarService::set_working_zone(const std::string& user_id, FakeTexts zone) {
  std::lock_guard lock(m_state->mutex);
  m_state->zones[user_id] = std::move(zone);
  // The same entry as when the client sets the zone, so the user's next sync reports it.
  m_state->sync_log.record("", "working_timezone", "working_timezone_update", user_id);
}

FakeTexts FakeCalendarService::working_zone(const std::string& user_id) const {
  std::lock_guard lock(m_state->mutex);
  auto found = m_state->zones.find(user_id);
  return found == m_state->zones.end() ? FakeTexts{} : found->second;
}

std::map<std::string, FakeTexts> FakeCalendarService::events() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->events;
}

std::map<std::string, FakeTexts> FakeCalendarService::events_of(const std::set<std::string>& ids) const {
  std::lock_guard lock(m_state->mutex);
  const auto& events = m_state->events;
  std::map<std::string, FakeTexts> out;
  for (const std::string& id : ids) {
    if (auto own = events.find(id); own != events.end()) out.emplace(*own);
    // Ids are sorted, so all that start with "ev-1_" stand together and "ev-10" is not among them.
    // The series id is checked as well, since an id may have this start without belonging to the
    // series.
    const std::string prefix = id + "_";
    for (auto it = events.lower_bound(prefix); it != events.end() && it->first.starts_with(prefix); ++it) {
      if (at(it->second, event_column::series_id) == id) out.emplace(*it);
    }
    // Finds the rows whose ids do not start with the series' id. One that was already taken by
    // prefix is not added twice, because emplace keeps the first.
    const auto members = m_state->series_members.find(id);
    if (members == m_state->series_members.end()) continue;
    for (const std::string& member : members->second) {
      const auto row = events.find(member);
      if (row != events.end() && at(row->second, event_column::series_id) == id) out.emplace(*row);
    }
  }
  return out;
}

void FakeCalendarService::add_event(FakeTexts row) {
  // Cuts or fills the row to 36 columns, which lets the lines below index it without checks.
  row.resize(kEventColumns);
  std::lock_guard lock(m_state->mutex);
  // The change gets a revision and a log entry, but it is not counted in applied_mutations and the
  // change hook is not called.
  m_state->touch(row[event_column::calendar_id]);
  const std::string id = row[event_column::id];
  const std::string series = row[event_column::series_id];
  if (row[event_column::kind] == "recurrence_exception") {
    // An all-day series' occurrence may be named by its date alone (as an
    // import names it): its clone's key is that day's midnight.
    if (row[event_column::occurrence_key].size() == 10) row[event_column::occurrence_key] += "T00:00:00";
    // The exception takes its occurrence's slot from the projected clone.
    const std::string key = row[event_column::occurrence_key];
    // Erased only if series, key and kind all match; a row that happens to have this id but is
    // something else stays.
    const auto clone = m_state->events.find(series_clone_id(series, key));
    if (clone != m_state->events.end() && at(clone->second, event_column::series_id) == series &&
        at(clone->second, event_column::occurrence_key) == key && at(clone->second, event_column::kind) == "recurrence_clone") {
      m_state->events.erase(clone);
    }
  }
  // Has to be worked out before the row is stored, as afterwards its id would always be found. It
  // is true only if the id is new and no row was added naming it as its series.
  const bool unnamed = !m_state->events.count(id) && !m_state->series_members.count(id);
  m_state->add_member(row);
  m_state->events[id] = std::move(row);
  if (!is_series_master(m_state->events[id])) return;
  // An import adds thousands of new series: none of them needs a look at
  // every other row for exceptions of its own.
  if (unnamed) {
    project_new_series(m_state->events, id);
  } else {
    project_series(m_state->events, id);
  }
}

// Affects the answers of load_windows alone; the unified list goes on calling itself "current".
void FakeCalendarService::set_calendar_stale(const std::string& calendar_id, bool stale) {
  std::lock_guard lock(m_state->mutex);
  if (stale) {
    m_state->stale_calendars.insert(calendar_id);
  } else {
    m_state->stale_calendars.erase(calendar_id);
  }
}

void FakeCalendarService::add_busy(const std::string& calendar_id, std::int64_t start_ms,
                                   std::int64_t end_ms) {
  std::lock_guard lock(m_state->mutex);
  // Read only by free_busy; no revision changes, so window and density tokens stay valid.
  m_state->busy.emplace_back(calendar_id, start_ms, end_ms);
}

std::string FakeCalendarService::window_token(const std::string& calendar_id, std::int64_t start_ms,
                                              std::int64_t end_ms) const {
  std::lock_guard lock(m_state->mutex);
  // Gives the token the window would have now, without recording it as handed out or counting a
  // window.
  return m_state->token_for(calendar_id, start_ms, end_ms);
}

void FakeCalendarService::set_density_role(const std::string& calendar_id, const std::string& role) {
  std::lock_guard lock(m_state->mutex);
  m_state->density_roles[calendar_id] = role;
}

void FakeCalendarService::forbid_density(const std::string& calendar_id) {
  std::lock_guard lock(m_state->mutex);
  m_state->density_forbidden.insert(calendar_id);
}

std::size_t FakeCalendarService::windows_sent() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->windows_sent;
}

std::vector<FakeTexts> FakeCalendarService::acknowledged() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->acks;
}

std::size_t FakeCalendarService::applied_mutations() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->applied;
}

std::vector<FakeTexts> FakeCalendarService::registrations() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->registrations;
}

void FakeCalendarService::queue_reply(const std::string& op, FakeEnvelope reply, int status) {
  queue_http(op, envelope_reply(reply, status));
}

void FakeCalendarService::queue_http(const std::string& op, HttpReply reply) {
  {
    // The reply is in the queue before the route is set, so the first request for a new operation
    // already finds it. Several replies are used in the order they were queued.
    std::lock_guard lock(m_state->mutex);
    m_state->queues[op].push_back(std::move(reply));
  }
  m_server.route_operation(op, [state = m_state, op](const HttpRequestRecord& r) {
    return state->handle(op, r);
  });
}

void FakeCalendarService::script(const std::string& op, Script handler) {
  {
    std::lock_guard lock(m_state->mutex);
    // Replaces any earlier handler of the operation, including the built-in model's answer; queued
    // replies still come first.
    m_state->scripts[op] = std::move(handler);
  }
  m_server.route_operation(op, [state = m_state, op](const HttpRequestRecord& r) {
    return state->handle(op, r);
  });
}

void FakeCalendarService::apply_then_drop_next(const std::string& op) {
  {
    std::lock_guard lock(m_state->mutex);
    // Marked before the route starts to drop, so the request that meets the drop also finds the
    // mark and ends it. That request is applied as usual; a retry with the same request id then
    // gets the stored reply.
    m_state->drop_next.insert(op);
  }
  m_server.set_behaviour(op, RouteBehaviour{.drop_after_handler = true});
}

std::vector<FakeEnvelope> FakeCalendarService::requests(const std::string& op) const {
  std::lock_guard lock(m_state->mutex);
  std::vector<FakeEnvelope> out;
  for (const auto& [name, e] : m_state->log) {
    // An empty name selects every operation; either way the order is that of arrival.
    if (op.empty() || name == op) out.push_back(e);
  }
  return out;
}

}  // namespace tavik::testing
