/*
 * Plays the calendar service's import protocol: a begin makes a job, numbered batches bring JSON
 * documents that become event rows in the service, and a finish or cancel closes the job. One
 * handler serves the five operations and works in two stages, changing the state under the mutex
 * in `handle_locked` and then calling the service's announcement and the test's hook with the
 * mutex free. Request uuids are remembered, so a repeated begin, batch or close is answered from
 * the job as it stands and changes nothing. The setters at the end steer faults and holds through
 * the same shared state.
 */
#include "testing/fake_calendar/fake_calendar_imports.h"
#include "testing/fake_calendar/fake_series_expansion.h"

#include <algorithm>
#include <optional>
#include <sstream>

#include <date/tz.h>
#include <nlohmann/json.hpp>

#include "testing/fake_calendar/fake_row_columns.h"
#include "testing/fake_services/fake_entropy.h"

namespace tavik::testing {
namespace {

using nlohmann::json;

HttpReply reply(const FakeEnvelope& envelope, int status = 200) { return HttpReply::json(envelope.to_json(), status); }

// From the fakes' entropy source, so a replayed journal hands out the same ids.
std::string fresh_uuid() {
  const char* hex = "0123456789abcdef";
  std::uint64_t bits[2] = {fake_random_u64(), fake_random_u64()};
  std::string out;
  // Each 64-bit word gives sixteen hex digits, lowest four bits first. The dashes go in before
  // digits 8, 12, 16 and 20, so they land at text positions 8, 13, 18 and 23.
  for (int i = 0; i < 32; ++i) {
    if (i == 8 || i == 12 || i == 16 || i == 20) out.push_back('-');
    out.push_back(hex[(bits[i / 16] >> (4 * (i % 16))) & 15]);
  }
  // Positions 14 and 19 open the third and fourth groups, where a random uuid carries its version
  // and variant: a 4, and one of 8, 9, a or b.
  out[14] = '4';
  out[19] = hex[8 + ((bits[1] >> 60) & 3)];
  return out;
}

// The instant of a canonical time object as text; empty when it has none.
// A date starts at midnight in the import's working zone, as an all-day
// event made in the editor starts at its zone's midnight: the month places
// such an event by its instants, so a midnight elsewhere would shift it.
std::string instant_text(const json& time, const std::string& working_zone) {
  if (!time.is_object()) return {};
  const std::string kind = time.value("kind", "");
  try {
    if (kind == "instant" && time.contains("epoch_ms")) return std::to_string(time["epoch_ms"].get<long long>());
    const auto ms = kind == "date" ? local_to_instant(time.value("date", "") + "T00:00:00", working_zone)
                                   : local_to_instant(time.value("local", ""), time.value("time_zone", ""));
    // A zone the database does not know gives no instant.
    if (kind != "date") date::locate_zone(time.value("time_zone", ""));
    return ms ? std::to_string(*ms) : std::string();
  } catch (const std::exception&) {
    return {};
  }
}

// The local wall-clock text ("%Y-%m-%dT%H:%M:%S") of a document time; a
// date starts at midnight.
std::string local_text(const json& time) {
  if (!time.is_object()) return {};
  const std::string kind = time.value("kind", "");
  if (kind == "date") return time.value("date", "") + "T00:00:00";
  if (kind == "local") return time.value("local", "");
  return {};
}

}  // namespace

struct FakeCalendarImports::State {
  FakeCalendarService* service = nullptr;
  mutable std::mutex mutex;
  std::map<std::string, FakeImportJob> jobs;            // by import uuid
  std::map<std::string, std::string> begun;             // begin request uuid -> import uuid
  // An entry appears only when a batch is really applied, so `handle_locked` can tell an applied
  // batch from a repeat or a refusal by whether the map grew.
  std::map<std::string, std::size_t> applied;           // batch request uuid -> times applied
  std::set<std::string> closing;                        // finish/cancel request uuids seen
  std::vector<std::string> documents;
  // Holds the ids of every accepted document, even one that gave no event row; `event_ids` below
  // holds only those that did.
  std::map<std::string, std::set<std::string>> imported_ids;  // import uuid -> source ids
  std::map<std::string, std::string> event_ids;                // source id -> event row id
  std::set<std::string> read_only;
  std::vector<std::pair<std::string, FakeTexts>> held;  // (user, row) not listed yet
  std::set<std::string> unannounced;                     // imports with batches not announced yet
  bool hold = false;
  // The first three alter only the row that `row` builds for a reply. The job keeps its true
  // values, so switching them off brings correct replies back. `reject` turns requests away before
  // any of them reaches a job.
  bool skip_ack = false, nine = false, bad_ids = false, reject = false;
  std::string status_override;
  std::function<void(std::size_t)> batch_hook;
  std::function<bool(const FakeEnvelope&)> request_hook;

  FakeTexts row(const FakeImportJob& job) const {
    FakeTexts out{bad_ids ? "not-a-uuid" : job.import_uuid,
                  job.calendar_uuid,
                  status_override.empty() ? job.status : status_override,
                  std::to_string(job.next_batch_index + (skip_ack ? 1 : 0)),
                  std::to_string(job.imported_count),
                  job.working_time_zone,
                  job.source_kind,
                  job.target_mode};
    if (nine) out.push_back("extra");
    return out;
  }

  HttpReply answer(const FakeEnvelope& request, const FakeImportJob& job) const {
    return reply(FakeEnvelope::success(request.req, row(job)));
  }

  HttpReply fail(const FakeEnvelope& request, const char* code) const {
    return reply(FakeEnvelope::failure(request.req, code));
  }

  bool calendar_known(const std::string& user, const std::string& id) const {
    const auto rows = service->calendars(user);
    return std::any_of(rows.begin(), rows.end(),
                       [&](const FakeTexts& r) { return !r.empty() && r[calendar_column::id] == id; });
  }

  HttpReply begin(const FakeEnvelope& request) {
    if (request.p3.size() != 10 || request.p3[2] != "canonical_events_v1") return fail(request, "400001");
    // Looked up before the other fields are read, so a client that lost the first reply gets the
    // same import and calendar again instead of a second calendar.
    if (auto found = begun.find(request.p3[0]); found != begun.end()) return answer(request, jobs.at(found->second));
    FakeImportJob job;
    job.user = request.p1;
    job.import_uuid = fresh_uuid();
    job.source_kind = request.p3[1];
    job.target_mode = request.p3[4];
    job.working_time_zone = request.p3[9];
    if (job.target_mode == "existing") {
      if (!calendar_known(request.p1, request.p3[5]) || read_only.count(request.p3[5])) {
        return fail(request, "403001");
      }
      job.calendar_uuid = request.p3[5];
    } else if (job.target_mode == "create") {
      job.calendar_uuid = fresh_uuid();
      // The user's own calendar, listed as the service lists one it created.
      FakeTexts calendar(23);
      calendar[calendar_column::id] = job.calendar_uuid;
      calendar[calendar_column::kind] = "personal";
      calendar[calendar_column::owner] = request.p1;
      calendar[calendar_column::name] = request.p3[6];
      calendar[calendar_column::colour] = request.p3[7];
      calendar[calendar_column::primary] = "0";
      calendar[calendar_column::status] = "active";
      calendar[calendar_column::role] = "owner";
      for (std::size_t column : {calendar_column::flag_a, calendar_column::flag_b, calendar_column::sharing_flag,
                                 calendar_column::sharing_count})
        calendar[column] = "0";
      // The reply names the new calendar either way. While held, the user's calendar list does not
      // show it until `list_held_calendars` runs.
      if (hold) {
        held.emplace_back(request.p1, calendar);
      } else {
        service->add_calendar(request.p1, calendar);
      }
    } else {
      return fail(request, "400001");
    }
    // Recorded only once nothing can be refused any more: a refused begin leaves no trace, and its
    // request uuid can be used again.
    begun[request.p3[0]] = job.import_uuid;
    jobs[job.import_uuid] = job;
    return answer(request, job);
  }

  // Gives null for another user's import just as for an unknown one, so both get the same code.
  // The pointer is into the map and is for use under the mutex.
  FakeImportJob* find(const FakeEnvelope& request) {
    if (request.p3.empty()) return nullptr;
    auto found = jobs.find(request.p3[0]);
    if (found == jobs.end() || found->second.user != request.p1) return nullptr;
    return &found->second;
  }

  HttpReply batch(const FakeEnvelope& request) {
    FakeImportJob* job = find(request);
    if (!job || request.p3.size() != 3) return fail(request, "404001");
    // This must come before the status and index checks. After batch 0 is applied the job expects
    // 1; a resend of batch 0 under its old request uuid is answered with "1", while index 0 under
    // a new uuid fails with 409002. A resend is also still answered once the job is closed.
    if (applied.count(request.p3[2])) return answer(request, *job);
    if (job->status != "open") return fail(request, "409001");
    if (request.p3[1] != std::to_string(job->next_batch_index)) return fail(request, "409002");
    if (request.p4.empty() || request.p4.size() > 50) return fail(request, "400002");
    auto& ids = imported_ids[job->import_uuid];
    std::vector<std::string> arriving;
    // The whole batch is checked before anything is kept, so one bad document refuses all of it
    // and the job still expects the same index.
    for (const auto& r : request.p4) {
      if (r.size() != 1) return fail(request, "400003");
      // Parsing without exceptions gives a discarded value for malformed text; that is no object,
      // so the next line refuses it.
      const json doc = json::parse(r[0], nullptr, false);
      if (!doc.is_object() || !doc.contains("source_id") || !doc["source_id"].is_string()) return fail(request, "400004");
      const std::string kind = doc.value("kind", "");
      // `ids` holds only documents of earlier batches, as this batch's own are added after the
      // loop. An exception sent together with its master is therefore refused; the master has to
      // come in a batch before it.
      if (kind == "exception" && !ids.count(doc.value("master_source_id", ""))) return fail(request, "400005");
      if (kind == "split_master" && !ids.count(doc.value("predecessor_source_id", ""))) return fail(request, "400005");
      arriving.push_back(doc["source_id"].get<std::string>());
    }
    for (const auto& id : arriving) ids.insert(id);
    for (const auto& r : request.p4) {
      documents.push_back(r[0]);
      keep_as_event(*job, json::parse(r[0]));
    }
    ++applied[request.p3[2]];
    ++job->next_batch_index;
    // Counts documents, not events: a cancelled single event adds to the count though
    // `keep_as_event` shows nothing for it.
    job->imported_count += request.p4.size();
    return answer(request, *job);
  }

  // Imported records show in the calendar as events: a master with a rule
  // as its series (the service projects the occurrences), an exception in
  // its occurrence's place, so the local services display what was imported.
  void keep_as_event(const FakeImportJob& job, const json& doc) {
    const std::string kind = doc.value("kind", "");
    const bool exception = kind == "exception";
    // A cancelled exception is kept, since it is what takes an occurrence out of its series; any
    // other cancelled record has nothing to show.
    if (doc.value("status", "") == "cancelled" && !exception) return;
    FakeTexts row(36);
    row[event_column::id] = fresh_uuid();
    row[event_column::calendar_id] = job.calendar_uuid;
    row[event_column::status] = doc.value("status", "confirmed");
    row[event_column::kind] = "default";
    row[event_column::title] = doc.value("title", "");
    row[event_column::description] = doc.value("description", "");
    row[event_column::location] = doc.value("location", "");
    row[event_column::start] = instant_text(doc.value("start", json()), job.working_time_zone);
    row[event_column::end] = instant_text(doc.value("end", json()), job.working_time_zone);
    // A row without both instants cannot be placed, so the document stays in `documents` and the
    // count but gives no event. Its id is not entered in `event_ids` either, so later exceptions
    // to it are not shown.
    if (row[event_column::start].empty() || row[event_column::end].empty()) return;
    const json start = doc.value("start", json()), end = doc.value("end", json());
    const bool by_date = start.is_object() && start.value("kind", "") == "date";
    row[event_column::all_day] = by_date ? "1" : "0";
    // An all-day event is placed by its dates, the end's day not included.
    if (by_date && end.is_object()) {
      row[event_column::first_date] = start.value("date", "");
      row[event_column::end_date] = end.value("date", "");
    }
    row[event_column::zone] = by_date || !start.is_object() ? job.working_time_zone : start.value("time_zone", "");
    row[event_column::local_start] = local_text(start);
    row[event_column::local_end] = local_text(end);
    std::string rule = doc.value("rrule", "");
    // The rule is stored without its property name: "RRULE:FREQ=DAILY" loses six characters and
    // becomes "FREQ=DAILY".
    if (rule.rfind("RRULE:", 0) == 0) rule.erase(0, 6);
    if (kind == "master" && !rule.empty()) {
      row[event_column::kind] = "recurrence_master";
      row[event_column::repeat_rule] = rule;
    } else if (exception) {
      // The document names its series by source id, while the service links rows by row id;
      // `event_ids` translates. When the master gave no row, the exception is accepted but not
      // shown.
      auto series = event_ids.find(doc.value("master_source_id", ""));
      if (series == event_ids.end()) return;
      row[event_column::kind] = "recurrence_exception";
      row[event_column::series_id] = series->second;
      row[event_column::occurrence_key] = doc.value("recurrence_original_local", "");
    }
    // Noted before the row is moved into the service below, as its id is read here.
    if (doc.contains("source_id") && doc["source_id"].is_string()) {
      event_ids[doc["source_id"].get<std::string>()] = row[event_column::id];
    }
    // The copy outlives the move and is the pattern for the cancelled occurrences that follow.
    FakeTexts master = row;
    service->add_event(std::move(row));
    // Excluded dates are occurrences the series no longer has.
    const json excluded = doc.value("exdates", json::array());
    if (master[event_column::kind] == "recurrence_master" && excluded.is_array()) {
      for (const auto& at : excluded) {
        if (!at.is_string()) continue;
        // Each excluded date becomes a cancelled exception with its own id, tied to the series by
        // the master's row id and the date's text. The rule is cleared so that the copy does not
        // repeat. A master with two excluded dates thus adds three rows.
        FakeTexts gone = master;
        gone[event_column::id] = fresh_uuid();
        gone[event_column::kind] = "recurrence_exception";
        gone[event_column::status] = "cancelled";
        gone[event_column::repeat_rule].clear();
        gone[event_column::series_id] = master[event_column::id];
        gone[event_column::occurrence_key] = at.get<std::string>();
        service->add_event(std::move(gone));
      }
    }
  }

  HttpReply close(const FakeEnvelope& request, const char* status) {
    FakeImportJob* job = find(request);
    if (!job || request.p3.size() != 2) return fail(request, "404001");
    // The first close decides: a cancel sent after a finish changes nothing and is answered with
    // "complete". Both kinds of close share this one check.
    if (closing.count(request.p3[1]) || job->status != "open") return answer(request, *job);
    closing.insert(request.p3[1]);
    job->status = status;
    return answer(request, *job);
  }

  HttpReply handle(const FakeEnvelope& request) {
    std::function<bool(const FakeEnvelope&)> before;
    {
      // The hook is copied under the lock and called without it, so it may call this class's own
      // methods, which take the same mutex. When it returns false the request ends in a 503 and no
      // job has been touched.
      std::lock_guard lock(mutex);
      before = request_hook;
    }
    if (before && !before(request)) return HttpReply::json("unavailable", 503);
    std::function<void(std::size_t)> hook;
    std::size_t applied_index = 0;
    std::optional<FakeCalendarChange> change;
    HttpReply out = handle_locked(request, hook, applied_index, change);
    // Imported events reach everyone who sees the calendar as any write does.
    if (change) service->announce(*change);
    if (hook) hook(applied_index);
    return out;
  }

  HttpReply handle_locked(const FakeEnvelope& request, std::function<void(std::size_t)>& hook, std::size_t& index,
                          std::optional<FakeCalendarChange>& change) {
    std::lock_guard lock(mutex);
    // Checked ahead of every operation, so a rejected session neither changes a job nor uses up
    // the pending announcement.
    if (reject || !service->accepts(request.p1, request.p2)) return reply(FakeEnvelope::failure(request.req, "200003"), 401);
    if (request.req == "HAPI_BeginCalendarImport") return begin(request);
    if (request.req == "HAPI_ImportCalendarBatch") {
      const std::size_t before = applied.size();
      HttpReply out = batch(request);
      if (applied.size() != before) unannounced.insert(request.p3[0]);
      if (applied.size() != before && batch_hook) {
        hook = batch_hook;
        // The text parses as a number because `batch` applied it only after comparing it with the
        // expected index.
        index = std::stoul(request.p3[1]);
      }
      return out;
    }
    // What the import's batches brought is announced as it ends, or when it
    // is looked up again (a resume after a stop): one announcement makes
    // every window that shows the calendar sync it, and one for each of an
    // import's hundreds of batches would have them syncing all the while,
    // the importing window among them, its batches waiting behind its syncs.
    if (!request.p3.empty()) change = announcement(request.p3[0]);
    if (request.req == "HAPI_FinishCalendarImport") return close(request, "complete");
    if (request.req == "HAPI_CancelCalendarImport") return close(request, "cancelled");
    FakeImportJob* job = find(request);
    if (!job) return fail(request, "404001");
    return answer(request, *job);
  }

  // The announcement of the import's batches applied since its last one.
  std::optional<FakeCalendarChange> announcement(const std::string& import_uuid) {
    const auto job = jobs.find(import_uuid);
    // Erasing both tests and clears the mark. Three batches followed by a finish give one
    // announcement, and a lookup after that gives none until another batch is applied.
    if (job == jobs.end() || !unannounced.erase(import_uuid)) return std::nullopt;
    return FakeCalendarChange{"HAPI_HorlaneSyncDirty", job->second.user, job->second.calendar_uuid, {}, {},
                              service->sync_log().head_token(), {}};
  }
};

FakeCalendarImports::FakeCalendarImports(FakeCalendarService& service) : m_state(std::make_shared<State>()) {
  m_state->service = &service;
  for (const char* op : {"HAPI_BeginCalendarImport", "HAPI_GetCalendarImport", "HAPI_ImportCalendarBatch",
                         "HAPI_FinishCalendarImport", "HAPI_CancelCalendarImport"}) {
    // The five scripts share one state, and `handle_locked` tells them apart by the request's
    // operation name. The lambda keeps that state alive after this object is gone, but the service
    // is only pointed to and must outlive the requests.
    service.script(op, [state = m_state](const FakeEnvelope& request) { return state->handle(request); });
  }
}

// Affects later begins only. Turning the hold off does not list calendars already held back; that
// takes `list_held_calendars`.
void FakeCalendarImports::hold_created_calendars(bool hold) {
  std::lock_guard lock(m_state->mutex);
  m_state->hold = hold;
}

void FakeCalendarImports::list_held_calendars() {
  std::lock_guard lock(m_state->mutex);
  for (auto& [user, row] : m_state->held) m_state->service->add_calendar(user, row);
  m_state->held.clear();
}

// Looked at only when an import into an existing calendar begins, which then fails with 403001. An
// import already open goes on taking batches.
void FakeCalendarImports::set_read_only(const std::string& calendar_id) {
  std::lock_guard lock(m_state->mutex);
  m_state->read_only.insert(calendar_id);
}

void FakeCalendarImports::ack_skips_a_batch(bool on) {
  std::lock_guard lock(m_state->mutex);
  m_state->skip_ack = on;
}
void FakeCalendarImports::reply_nine_columns(bool on) {
  std::lock_guard lock(m_state->mutex);
  m_state->nine = on;
}
// An empty text ends the override, and replies show the job's own status again. Batches are
// accepted by the job's real status whatever is set here.
void FakeCalendarImports::reply_status(const std::string& status) {
  std::lock_guard lock(m_state->mutex);
  m_state->status_override = status;
}
void FakeCalendarImports::reply_bad_ids(bool on) {
  std::lock_guard lock(m_state->mutex);
  m_state->bad_ids = on;
}
void FakeCalendarImports::reject_session(bool on) {
  std::lock_guard lock(m_state->mutex);
  m_state->reject = on;
}

void FakeCalendarImports::on_request(std::function<bool(const FakeEnvelope&)> hook) {
  std::lock_guard lock(m_state->mutex);
  m_state->request_hook = std::move(hook);
}

// The hook gets the index of the batch just applied, before the client has its reply. Repeated and
// refused batches do not call it, and an empty function removes it.
void FakeCalendarImports::on_batch_applied(std::function<void(std::size_t)> hook) {
  std::lock_guard lock(m_state->mutex);
  m_state->batch_hook = std::move(hook);
}

// Copies in order of import uuid, the map's key, and so not in the order the imports began.
std::vector<FakeImportJob> FakeCalendarImports::jobs() const {
  std::lock_guard lock(m_state->mutex);
  std::vector<FakeImportJob> out;
  for (const auto& [id, job] : m_state->jobs) out.push_back(job);
  return out;
}

// The raw texts of applied batches from all imports, in order of arrival, including those that
// gave no event.
std::vector<std::string> FakeCalendarImports::documents() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->documents;
}

std::map<std::string, std::size_t> FakeCalendarImports::applied_batches() const {
  std::lock_guard lock(m_state->mutex);
  return m_state->applied;
}

}  // namespace tavik::testing
