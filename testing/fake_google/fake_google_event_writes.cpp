/*
 * Answers reads and writes of single events and inserts into a calendar, working on the shared
 * model. A request path is first split into calendar and event, then an EventWrites made for that
 * one request checks token, calendar and role before it touches the event list. Deleted ids are
 * remembered apart from the list, which lets later requests tell a deleted event from an unknown
 * one. Each change stores a new etag, against which If-Match is compared. The model's mutex is
 * taken in here and is not recursive, so callers must not hold it.
 */
#include <algorithm>

#include "testing/fake_google/fake_google_model.h"

namespace tavik::testing {
namespace {

using namespace google_model;

constexpr const char* kCalendarsPrefix = "/calendar/v3/calendars/";

// Google takes a client-given event id of 5 to 1,024 base32hex characters.
bool is_base32hex_id(const std::string& id) {
  if (id.size() < 5 || id.size() > 1024) return false;
  return std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'v'); });
}

struct EventTarget {
  std::string calendar;
  std::optional<std::string> event;  // none: the collection
};

std::optional<EventTarget> event_target(const std::string& path) {
  const std::string prefix = kCalendarsPrefix;
  if (path.rfind(prefix, 0) != 0) return std::nullopt;
  const std::string rest = path.substr(prefix.size());
  const auto slash = rest.find('/');
  if (slash == std::string::npos) return std::nullopt;
  EventTarget target{percent_decode(rest.substr(0, slash), false), std::nullopt};
  const std::string tail = rest.substr(slash);
  if (tail == "/events") return target;
  // "/events/" is 8 characters long: a tail of just that has an empty id, and a further slash
  // means a deeper path, so both are left to other routes.
  if (tail.rfind("/events/", 0) != 0 || tail.size() == 8 || tail.find('/', 8) != std::string::npos) return std::nullopt;
  target.event = percent_decode(tail.substr(8), false);
  return target;
}

class EventWrites {
 public:
  EventWrites(FakeGoogleModel& model, const HttpRequestRecord& request, EventTarget target)
      : m(model), r(request), t(std::move(target)) {}

  // Scripted replies come first, so they are used up even by a request without a valid token.
  // After that the order decides the status: 401 for the token, 404 for the calendar, 403 for the
  // role. Reading an event needs no particular role.
  HttpReply answer() {
    std::lock_guard lock(m.mutex);
    if (r.method == "GET" && t.event) {
      if (auto reply = m.scripted("event")) return *reply;
    }
    // What a broken proxy or service answers instead; the write is not made.
    if (r.method != "GET") {
      if (auto reply = m.scripted("write")) return *reply;
    }
    const auto account = m.account_of(r);
    if (!account) return model_error(401, "Request had invalid authentication credentials.");
    const auto& entries = m.calendars[*account];
    const auto calendar = std::find_if(entries.begin(), entries.end(),
                                       [&](const json& e) { return e.value("id", "") == t.calendar; });
    if (calendar == entries.end()) return model_error(404, "Not Found");
    // Must be set before any of the handlers below run, since list() and was_deleted() look up
    // their data by it.
    key = {*account, t.calendar};
    if (r.method == "GET" && t.event) return read();
    const std::string role = calendar->value("accessRole", "owner");
    if (role != "owner" && role != "writer") return model_error(403, "Forbidden");
    HttpReply reply;
    if (r.method == "POST" && !t.event) {
      reply = insert();
    } else if (r.method == "PATCH" && t.event) {
      reply = patch();
    } else if (r.method == "DELETE" && t.event) {
      reply = remove();
    } else {
      return model_error(404, "Not Found");
    }
    // The write has already been applied here; just its reply is lost, as when a connection
    // breaks. A refused write leaves the flag set for the next one that succeeds.
    if (reply.status < 300 && m.drop_next_write) {
      m.drop_next_write = false;
      reply.drop_after_handler = true;
    }
    return reply;
  }

 private:
  std::vector<json>& list() { return m.events[key]; }
  bool was_deleted(const std::string& id) { return m.deleted[key].contains(id); }
  // The pointer goes into the vector and is invalid once an event is added or erased.
  json* find(const std::string& id) {
    for (auto& e : list()) {
      if (e.value("id", "") == id) return &e;
    }
    return nullptr;
  }
  // A stale If-Match refuses the write; no If-Match writes unconditionally.
  bool stale(const json& event) const {
    const std::string tag = r.header("if-match");
    return !tag.empty() && tag != "*" && tag != event.value("etag", "");
  }

  HttpReply read() {
    if (was_deleted(*t.event)) return model_error(410, "Resource has been deleted");
    const json* event = find(*t.event);
    if (!event) return model_error(404, "Not Found");
    return HttpReply::json(event->dump());
  }

  HttpReply insert() {
    // Parsing without exceptions turns malformed text into a discarded value, which is not an
    // object and so ends as a 400.
    json event = json::parse(r.body, nullptr, false);
    if (!event.is_object()) return model_error(400, "Parse Error");
    if (!event.contains("start") || !event.contains("end")) return model_error(400, "Missing end time.");
    std::string id;
    if (event.contains("id")) {
      if (!event["id"].is_string() || !is_base32hex_id(event["id"].get<std::string>())) {
        return model_error(400, "Invalid resource id value.");
      }
      id = event["id"].get<std::string>();
      // A deleted id stays taken, so inserting it again is a conflict too.
      if (find(id) || was_deleted(id)) return model_error(409, "The requested identifier already exists.");
    } else {
      // new_etag() below raises the counter to this same number. The first one gives "evt1g",
      // which just meets the five-character minimum for ids.
      id = "evt" + std::to_string(m.next_etag + 1) + "g";
    }
    // These fields are set after parsing so that they replace whatever the client sent for them.
    event["id"] = id;
    event["kind"] = "calendar#event";
    event["status"] = "confirmed";
    event["etag"] = m.new_etag();
    list().push_back(event);
    return HttpReply::json(event.dump());
  }

  // The etag is compared before the body is parsed, so a stale request with a malformed body gets
  // 412, not 400.
  HttpReply patch() {
    json* event = find(*t.event);
    if (!event) return model_error(was_deleted(*t.event) ? 410 : 404, "Not Found");
    if (stale(*event)) return model_error(412, "Precondition Failed");
    const json change = json::parse(r.body, nullptr, false);
    if (!change.is_object()) return model_error(400, "Parse Error");
    const std::string id = *t.event;
    // In a merge patch null removes a member, objects merge and arrays are replaced whole. Moving
    // an all-day event to a time therefore takes {"start":{"date":null,"dateTime":"..."}}. The id
    // is put back afterwards because the patch may contain one.
    event->merge_patch(change);
    (*event)["id"] = id;
    (*event)["etag"] = m.new_etag();
    return HttpReply::json(event->dump());
  }

  HttpReply remove() {
    if (was_deleted(*t.event)) return model_error(410, "Resource has been deleted");
    json* event = find(*t.event);
    if (!event) return model_error(404, "Not Found");
    if (stale(*event)) return model_error(412, "Precondition Failed");
    const std::string id = *t.event;
    std::erase_if(list(), [&](const json& e) { return e.value("id", "") == id; });
    // Recording the id is what turns later reads, patches and deletes of it into 410 instead of
    // 404.
    m.deleted[key].insert(id);
    HttpReply reply;
    reply.status = 204;
    reply.content_type.clear();
    return reply;
  }

  FakeGoogleModel& m;
  const HttpRequestRecord& r;
  EventTarget t;
  std::pair<std::string, std::string> key;
};

}  // namespace

// Listing a collection is not answered here: a GET without an event id returns nothing, like a
// path that does not match.
std::optional<HttpReply> answer_event_routes(FakeGoogleModel& model, const HttpRequestRecord& request) {
  auto target = event_target(request.path);
  if (!target || (!target->event && request.method == "GET")) return std::nullopt;
  return EventWrites(model, request, std::move(*target)).answer();
}

// Changes an event from the test's side, with no role or If-Match check, and gives it a new etag
// so that a client holding the old one gets 412. Malformed JSON throws before the lock is taken;
// an unknown event id changes no event.
void FakeGoogle::edit_event(const std::string& account, const std::string& calendar_id, const std::string& event_id,
                            const std::string& patch_json) {
  const json change = json::parse(patch_json);
  std::lock_guard lock(model().mutex);
  for (auto& e : model().events[{account, calendar_id}]) {
    if (e.value("id", "") != event_id) continue;
    e.merge_patch(change);
    e["etag"] = model().new_etag();
  }
}

void FakeGoogle::drop_next_write_reply() {
  std::lock_guard lock(model().mutex);
  model().drop_next_write = true;
}

}  // namespace tavik::testing
