// Repeating series on the loopback Google: the listing of one iCalUID with
// deleted entries, a series' instances by original start (expanded with
// libical, independently of the client's own rule code), occurrences that
// become stored events when first read or written, and hooks that act when
// the k-th Calendar request arrives.
#include <libical/ical.h>

#include <signal.h>

#include <algorithm>
#include <sstream>

#include <date/date.h>

#include "testing/fake_google/fake_google_model.h"

namespace tavik::testing {
namespace {

using namespace google_model;
using Instant = std::chrono::sys_seconds;

constexpr const char* kCalendarsPrefix = "/calendar/v3/calendars/";

// A trailing Z is rewritten as "+00:00" because %Ez reads only a numeric offset. The offset is
// applied while parsing, so "2024-03-01T10:00:00+02:00" becomes 08:00 UTC, and fractions of a
// second are floored away. Empty or malformed text gives nullopt.
std::optional<Instant> read_rfc3339(std::string text) {
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text = text.substr(0, text.size() - 1) + "+00:00";
  std::istringstream in(text);
  std::chrono::sys_time<std::chrono::microseconds> t;
  in >> date::parse("%FT%T%Ez", t);
  if (in.fail()) return std::nullopt;
  return std::chrono::floor<std::chrono::seconds>(t);
}

std::string rfc3339(Instant t) { return date::format("%FT%TZ", t); }
// This form is the suffix of an occurrence id, and occurrence_by_id parses it back, so both must
// change together. 10:00 UTC on 1 March 2024 gives "20240301T100000Z"; all-day starts carry
// T000000Z.
std::string stamp(Instant t) { return date::format("%Y%m%dT%H%M%SZ", t); }

std::string text_member(const json& v, const char* name) {
  return v.is_object() && v.contains(name) && v[name].is_string() ? v[name].get<std::string>() : std::string();
}

// The start of an occurrence as an instant, all-day ones at 00:00 UTC.
std::optional<Instant> time_of(const json& time) {
  if (const auto d = text_member(time, "date"); !d.empty()) {
    std::istringstream in(d);
    date::sys_days day;
    in >> date::parse("%F", day);
    if (in.fail()) return std::nullopt;
    return Instant{day};
  }
  return read_rfc3339(text_member(time, "dateTime"));
}

// Timed starts are moved into the series' zone before a rule expands them, so a 09:00 meeting
// stays at 09:00 local time when the clocks change; expanding in UTC would shift it by an hour.
icaltimetype ical_at(Instant t, bool all_day, icaltimezone* zone) {
  icaltimetype v = icaltime_from_timet_with_zone(std::chrono::system_clock::to_time_t(t), all_day ? 1 : 0,
                                                 icaltimezone_get_utc_timezone());
  if (!all_day && zone) v = icaltime_convert_to_zone(v, zone);
  return v;
}

Instant instant_of(icaltimetype t) {
  return Instant{std::chrono::seconds(icaltime_as_timet_with_zone(t, t.zone ? t.zone : icaltimezone_get_utc_timezone()))};
}

// Occurrence starts of a series, in time order, up to `until` (inclusive).
std::vector<Instant> series_starts(const json& series, Instant until) {
  std::vector<Instant> out;
  const json start = series.value("start", json::object());
  const bool all_day = !text_member(start, "date").empty();
  const auto first = time_of(start);
  if (!first) return out;
  icaltimezone* zone = all_day ? nullptr : icaltimezone_get_builtin_timezone(text_member(start, "timeZone").c_str());
  if (!zone) zone = icaltimezone_get_utc_timezone();
  std::vector<Instant> included, excluded;
  for (const auto& line_value : series.value("recurrence", json::array())) {
    if (!line_value.is_string()) continue;
    const std::string line = line_value.get<std::string>();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const std::string head = line.substr(0, colon), value = line.substr(colon + 1);
    const std::string name = head.substr(0, head.find(';'));
    if (name == "RRULE" || name == "EXRULE") {
      const icalrecurrencetype rule = icalrecurrencetype_from_string(value.c_str());
      icalrecur_iterator* it = icalrecur_iterator_new(rule, ical_at(*first, all_day, zone));
      if (!it) continue;
      // The cap ends the expansion of a rule without COUNT or UNTIL when `until` is far off; a
      // daily rule gets through nearly 55 years first.
      for (int n = 0; n < 20'000; ++n) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t)) break;
        const Instant at = instant_of(t);
        if (at > until) break;
        (name == "RRULE" ? included : excluded).push_back(at);
      }
      icalrecur_iterator_free(it);
    } else if (name == "RDATE" || name == "EXDATE") {
      std::stringstream values(value);
      for (std::string v; std::getline(values, v, ',');) {
        icaltimetype t = icaltime_from_string(v.c_str());
        if (icaltime_is_null_time(t)) continue;
        // A value with neither a Z nor a date form is wall-clock time in the series' zone:
        // 20240301T090000 in Europe/Paris means 08:00 UTC. Without the zone it would miss the
        // rule's instant, and an EXDATE would exclude nothing.
        if (!t.is_date && !icaltime_is_utc(t)) t = icaltime_set_timezone(&t, zone);
        (name == "RDATE" ? included : excluded).push_back(instant_of(t));
      }
    }
  }
  // Two lines may give the same instant, and unique drops only neighbouring duplicates, so the
  // sort has to come first.
  std::sort(included.begin(), included.end());
  included.erase(std::unique(included.begin(), included.end()), included.end());
  for (auto at : included)
    if (std::find(excluded.begin(), excluded.end(), at) == excluded.end()) out.push_back(at);
  return out;
}

json time_object(Instant at, const json& like) {
  if (!text_member(like, "date").empty()) return {{"date", date::format("%F", std::chrono::floor<date::days>(at))}};
  json out = {{"dateTime", rfc3339(at)}};
  if (like.contains("timeZone")) out["timeZone"] = like["timeZone"];
  return out;
}

// Handles one request and keeps references to the model and the request, so it must not outlive
// them. An empty result means the request is not settled here, though the model may have changed.
class SeriesRoutes {
 public:
  SeriesRoutes(FakeGoogleModel& model, const HttpRequestRecord& request) : m(model), r(request) {}

  std::optional<HttpReply> answer() {
    std::lock_guard lock(m.mutex);
    if (r.path.rfind(kCalendarsPrefix, 0) != 0) return std::nullopt;
    // Hooks run before anything is looked up, because one may release the lock and edit the model,
    // which would leave earlier pointers stale. The answer to this same request sees their edits.
    if (run_request_hooks()) {
      HttpReply dropped;
      dropped.drop_after_handler = true;
      return dropped;
    }
    const std::string rest = r.path.substr(std::string(kCalendarsPrefix).size());
    const auto slash = rest.find('/');
    if (slash == std::string::npos) return std::nullopt;
    // Decoding waits until the path is split, so an encoded slash inside a calendar id is not
    // mistaken for a separator.
    calendar = percent_decode(rest.substr(0, slash), false);
    const std::string tail = rest.substr(slash);
    const auto account = m.account_of(r);
    if (!account) return std::nullopt;
    key = {*account, calendar};
    const auto query = form_pairs(r.target.find('?') == std::string::npos ? "" : r.target.substr(r.target.find('?') + 1));
    if (r.method == "GET" && tail == "/events" && pair_value(query, "iCalUID")) return listing(query);
    if (tail.rfind("/events/", 0) != 0) return std::nullopt;
    const std::string after = tail.substr(8);
    const auto next_slash = after.find('/');
    if (next_slash != std::string::npos) {
      if (r.method == "GET" && after.substr(next_slash) == "/instances")
        return instances(percent_decode(after.substr(0, next_slash), false), query);
      return std::nullopt;
    }
    return occurrence_by_id(percent_decode(after, false));
  }

 private:
  std::vector<json>& list() { return m.events[key]; }
  json* find(const std::string& id) {
    for (auto& e : list())
      if (e.value("id", "") == id) return &e;
    return nullptr;
  }
  std::string uid_of(const json& event) {
    if (const auto uid = text_member(event, "iCalUID"); !uid.empty()) return uid;
    if (const auto master = text_member(event, "recurringEventId"); !master.empty()) {
      if (const json* series = find(master); series && series != &event) return uid_of(*series);
    }
    return event.value("id", "") + "@google.com";
  }

  // True when a hook dropped the request.
  bool run_request_hooks() {
    ++m.calendar_requests;
    bool dropped = false;
    for (auto& hook : m.request_hooks) {
      if (!hook.run || !hook.when(m.calendar_requests, r)) continue;
      // `run` is emptied before the call, so a hook fires once at most, even if another request
      // gets in while the hook has released the lock.
      std::exchange(hook.run, nullptr)(m);
      dropped = dropped || hook.drops_request;
    }
    return dropped;
  }

  HttpReply listing(const FormPairs& query) {
    const std::string uid = *pair_value(query, "iCalUID");
    const bool deleted = pair_value(query, "showDeleted").value_or("false") == "true";
    json items = json::array();
    for (const auto& e : list()) {
      if (uid_of(e) != uid) continue;
      if (!deleted && text_member(e, "status") == "cancelled") continue;
      items.push_back(e);
    }
    // Deleted individual edits stay listed as cancelled, as Google keeps them.
    if (deleted) {
      for (const auto& id : m.deleted[key]) {
        // The last underscore is the cut, since a series id may contain others:
        // "a_b_20240301T100000Z" belongs to "a_b".
        const auto cut = id.rfind('_');
        if (cut == std::string::npos) continue;
        const json* series = find(id.substr(0, cut));
        if (!series || uid_of(*series) != uid) continue;
        items.push_back({{"id", id}, {"status", "cancelled"}, {"recurringEventId", id.substr(0, cut)}});
      }
    }
    return HttpReply::json(json{{"kind", "calendar#events"}, {"items", items}}.dump());
  }

  // The generated occurrence of `series` at `at`.
  json occurrence(const json& series, Instant at) {
    const json start = series.value("start", json::object());
    const auto first = time_of(start);
    const auto end = time_of(series.value("end", json::object()));
    const auto length = first && end ? *end - *first : std::chrono::seconds(0);
    json out = series;
    out.erase("recurrence");
    out["id"] = series.value("id", "") + "_" + stamp(at);
    out["recurringEventId"] = series.value("id", "");
    out["originalStartTime"] = time_object(at, start);
    out["start"] = time_object(at, start);
    out["end"] = time_object(at + length, series.value("end", json::object()));
    // The quotes are stripped and put back around the whole, so "7" becomes "7-20240301T100000Z".
    // A new etag on the series thus changes those of its generated occurrences.
    std::string tag = series.value("etag", "");
    std::erase(tag, '"');
    out["etag"] = "\"" + tag + "-" + stamp(at) + "\"";
    out["iCalUID"] = uid_of(series);
    return out;
  }

  HttpReply instances(const std::string& series_id, const FormPairs& query) {
    const json* series = find(series_id);
    if (!series || !series->contains("recurrence")) return model_error(404, "Not Found");
    // Ten characters is the length of a plain date such as 2024-03-01; other lengths are read as a
    // dateTime. A missing parameter becomes empty text, which fails to parse and gets 400.
    const auto wanted = time_of(json{{pair_value(query, "originalStart").value_or("").size() == 10 ? "date" : "dateTime",
                                      pair_value(query, "originalStart").value_or("")}});
    if (!wanted) return model_error(400, "Bad Request");
    json items = json::array();
    for (const auto& e : list()) {
      // Stored edits are matched by original start, so an occurrence moved to another time is
      // still found under its old one.
      if (text_member(e, "recurringEventId") == series_id && time_of(e.value("originalStartTime", json())) == *wanted)
        items.push_back(e);
    }
    if (items.empty()) {
      const auto starts = series_starts(*series, *wanted);
      if (std::find(starts.begin(), starts.end(), *wanted) != starts.end()) items.push_back(occurrence(*series, *wanted));
    }
    return HttpReply::json(json{{"kind", "calendar#events"}, {"items", items}}.dump());
  }

  // An occurrence addressed by id: a read answers the generated one; a
  // write first makes it a stored event, as an individual edit is on Google.
  std::optional<HttpReply> occurrence_by_id(const std::string& id) {
    // Stored and deleted ids are left alone: generating one again would duplicate an edit or bring
    // a deleted occurrence back.
    if (find(id) || m.deleted[key].contains(id)) return std::nullopt;
    const auto cut = id.rfind('_');
    if (cut == std::string::npos) return std::nullopt;
    const json* series = find(id.substr(0, cut));
    if (!series || !series->contains("recurrence") || text_member(*series, "status") == "cancelled") return std::nullopt;
    std::istringstream in(id.substr(cut + 1));
    date::sys_seconds at;
    in >> date::parse("%Y%m%dT%H%M%SZ", at);
    if (in.fail()) return std::nullopt;
    const auto starts = series_starts(*series, at);
    if (std::find(starts.begin(), starts.end(), at) == starts.end()) return std::nullopt;
    if (r.method == "GET") return HttpReply::json(occurrence(*series, at).dump());
    // Methods other than GET get here. The occurrence is built before push_back, which may move
    // the list and leave `series` dangling, so `series` must not be used afterwards.
    list().push_back(occurrence(*series, at));
    return std::nullopt;
  }

  FakeGoogleModel& m;
  const HttpRequestRecord& r;
  std::string calendar;
  std::pair<std::string, std::string> key;
};

}  // namespace

std::optional<HttpReply> answer_series_routes(FakeGoogleModel& model, const HttpRequestRecord& request) {
  return SeriesRoutes(model, request).answer();
}

// The stored hook keeps `this`, so the FakeGoogle must outlive it. `when` is judged with the lock
// held and must not call methods that take it.
void FakeGoogle::on_request(std::function<bool(std::size_t, const HttpRequestRecord&)> when,
                            std::function<void(FakeGoogle&)> hook) {
  std::lock_guard lock(model().mutex);
  model().request_hooks.push_back({std::move(when), [this, hook = std::move(hook)](FakeGoogleModel&) {
                                     // The hook edits through the public calls, which take the lock again.
                                     model().mutex.unlock();
                                     hook(*this);
                                     model().mutex.lock();
                                   }});
}

// The request number is not raised here but is the count left by answer_series_routes, so that has
// to run first for the same request.
void after_series_request(FakeGoogleModel& model, const HttpRequestRecord& request) {
  std::lock_guard lock(model.mutex);
  if (request.path.rfind(kCalendarsPrefix, 0) != 0) return;
  for (auto& hook : model.after_hooks)
    if (hook.run && hook.when(model.calendar_requests, request)) std::exchange(hook.run, nullptr)(model);
}

void FakeGoogle::kill_client_at(std::size_t k, std::function<int()> client_pid, KillPoint point) {
  std::lock_guard lock(model().mutex);
  // k counts from the requests seen so far: after 5 requests, k = 2 fires on the seventh.
  const std::size_t at = model().calendar_requests + k;
  // BeforeApplying also drops the request, so `answer` returns before acting on it; the other
  // point uses the hooks that after_series_request runs.
  FakeGoogleModel::RequestHook hook{[at](std::size_t n, const HttpRequestRecord&) { return n == at; },
                                    [client_pid = std::move(client_pid)](FakeGoogleModel&) {
                                      // client_pid is asked when the hook fires, so the client may
                                      // start later than this call. The pid must be positive
                                      // because kill with 0 or a negative number can signal whole
                                      // process groups.
                                      if (const int pid = client_pid(); pid > 0) ::kill(pid, SIGKILL);
                                    },
                                    point == KillPoint::BeforeApplying};
  (point == KillPoint::BeforeApplying ? model().request_hooks : model().after_hooks).push_back(std::move(hook));
}

std::size_t FakeGoogle::calendar_request_count() const {
  std::lock_guard lock(model().mutex);
  return model().calendar_requests;
}

}  // namespace tavik::testing
