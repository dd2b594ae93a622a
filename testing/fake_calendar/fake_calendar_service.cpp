#include "testing/fake_calendar/fake_calendar_service.h"

#include <deque>
#include <mutex>
#include <set>
#include <tuple>

namespace tavik::testing {
namespace {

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

const char* const kKnownOperations[] = {
    "HAPI_ListCalendars",          "HAPI_ListSharedCalendars",      "HAPI_GetWorkingTimeZone",
    "HAPI_SetWorkingTimeZone",     "HAPI_RegisterHorlaneSyncClient", "HAPI_AckHorlaneSyncClient",
    "HAPI_LoadHorlaneEventWindows", "HAPI_ListEventsUnified",        "HAPI_ProjectEventsUnified",
    "HAPI_FreeBusyQuery",          "HAPI_LoadHorlaneDensityWindows", "HAPI_PatchEvent",
    "HAPI_CreateEvent",            "HAPI_DeleteEvent",              "HAPI_SplitRecurringSeries",
    "HAPI_DeleteRecurringFollowing", "HAPI_CreateRecurrenceException",
    "HAPI_DeleteRecurrenceException", "HAPI_DeleteCalendar",        "HAPI_SubmitFeedback",
};

const std::string& at(const FakeTexts& t, std::size_t i) {
  static const std::string empty;
  return i < t.size() ? t[i] : empty;
}

std::size_t read_count(const std::string& text, std::size_t fallback) {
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

struct FakeCalendarService::State {
  FakeServer* server = nullptr;
  mutable std::mutex mutex;
  std::set<std::pair<std::string, std::string>> sessions;
  std::map<std::string, FakeRows> calendars;
  std::map<std::string, FakeRows> shared;
  std::map<std::string, FakeTexts> zones;
  std::map<std::string, FakeTexts> events;
  std::map<std::tuple<std::string, std::string, std::string>, HttpReply> by_request_id;
  std::size_t applied = 0;
  std::size_t next_id = 1;
  std::vector<FakeTexts> registrations;
  std::map<std::string, std::deque<HttpReply>> queues;
  std::map<std::string, Script> scripts;
  std::set<std::string> drop_next;
  std::vector<std::pair<std::string, FakeEnvelope>> log;

  HttpReply handle(const std::string& op, const HttpRequestRecord& record);
  HttpReply model(const std::string& op, const FakeEnvelope& request);
  HttpReply mutate(const std::string& op, const FakeEnvelope& request);
  FakeTexts new_event_row(const std::string& calendar_id);
};

FakeTexts FakeCalendarService::State::new_event_row(const std::string& calendar_id) {
  FakeTexts row(kEventColumns);
  row[0] = "ev-" + std::to_string(next_id++);
  row[1] = calendar_id;
  row[4] = "confirmed";
  row[5] = "default";
  return row;
}

HttpReply FakeCalendarService::State::handle(const std::string& op,
                                             const HttpRequestRecord& record) {
  auto request = FakeEnvelope::from_json(record.body);
  std::optional<Script> script;
  {
    std::lock_guard lock(mutex);
    if (drop_next.erase(op) > 0) server->clear_behaviour(op);
    if (!request) return HttpReply::json("not an envelope", 400);
    log.emplace_back(op, *request);
    auto queued = queues.find(op);
    if (queued != queues.end() && !queued->second.empty()) {
      HttpReply reply = std::move(queued->second.front());
      queued->second.pop_front();
      return reply;
    }
    if (auto found = scripts.find(op); found != scripts.end()) script = found->second;
  }
  // Scripts run outside the lock so that they may inspect the service.
  if (script) return (*script)(*request);
  std::lock_guard lock(mutex);
  if (!sessions.count({request->p1, request->p2})) {
    return envelope_reply(FakeEnvelope::failure(op, "200003"), 401);
  }
  return model(op, *request);
}

HttpReply FakeCalendarService::State::model(const std::string& op, const FakeEnvelope& request) {
  const std::string& user = request.p1;
  if (op == "HAPI_ListCalendars") {
    const FakeRows& all = calendars[user];
    const std::size_t offset = read_count(at(request.p3, 0), 0);
    const std::size_t limit = read_count(at(request.p3, 1), 200);
    FakeRows page;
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
    return envelope_reply(FakeEnvelope::success(op, {}, std::move(page)));
  }
  if (op == "HAPI_GetWorkingTimeZone") {
    return envelope_reply(FakeEnvelope::success(op, zones[user]));
  }
  if (op == "HAPI_SetWorkingTimeZone") {
    zones[user] = request.p3;
    return envelope_reply(FakeEnvelope::success(op, request.p3));
  }
  if (op == "HAPI_RegisterHorlaneSyncClient") {
    registrations.push_back({at(request.p3, 0), at(request.p3, 1)});
    return envelope_reply(FakeEnvelope::success(op));
  }
  if (op == "HAPI_AckHorlaneSyncClient") return envelope_reply(FakeEnvelope::success(op));
  if (request_id_positions().count(op)) return mutate(op, request);
  return envelope_reply(FakeEnvelope::failure(op, "unscripted"), 500);
}

HttpReply FakeCalendarService::State::mutate(const std::string& op, const FakeEnvelope& request) {
  const FakeTexts& f = request.p3;
  const std::string& request_id = at(f, request_id_positions().at(op));
  const auto key = std::make_tuple(request.p1, op, request_id);
  if (!request_id.empty()) {
    if (auto seen = by_request_id.find(key); seen != by_request_id.end()) return seen->second;
  }

  FakeEnvelope reply = FakeEnvelope::success(op);
  if (op == "HAPI_CreateEvent") {
    FakeTexts row = new_event_row(at(f, 0));
    row[6] = at(f, 1);
    events[row[0]] = row;
    reply.p3 = row;
  } else if (op == "HAPI_PatchEvent") {
    auto found = events.find(at(f, 0));
    if (found == events.end() || found->second[1] != at(f, 1)) {
      return envelope_reply(FakeEnvelope::failure(op, "404001"));
    }
    found->second[6] = at(f, 2);
    reply.p3 = found->second;
  } else if (op == "HAPI_DeleteEvent") {
    auto found = events.find(at(f, 0));
    if (found == events.end()) return envelope_reply(FakeEnvelope::failure(op, "404001"));
    reply.p3 = {found->first, "cancelled", found->second[1]};
    events.erase(found);
  } else if (op == "HAPI_CreateRecurrenceException") {
    FakeTexts row = new_event_row(at(f, 0));
    row[5] = "recurrence_exception";
    row[19] = at(f, 1);
    events[row[0]] = row;
    reply.p3 = row;
  } else if (op == "HAPI_DeleteRecurrenceException") {
    // An empty p3 confirms the removal.
  } else {
    // Splitting or cutting a series answers with the series itself; a split
    // also names the successor series it created.
    FakeTexts series(kEventColumns);
    series[0] = at(f, 1);
    series[1] = at(f, 0);
    series[5] = "recurrence_master";
    reply.p3 = series;
    if (op == "HAPI_SplitRecurringSeries") {
      FakeTexts successor = new_event_row(at(f, 0));
      successor[5] = "recurrence_master";
      events[successor[0]] = successor;
      reply.p4 = {successor};
    }
  }
  ++applied;
  HttpReply http = envelope_reply(reply);
  if (!request_id.empty()) by_request_id[key] = http;
  return http;
}

FakeCalendarService::FakeCalendarService() : m_state(std::make_shared<State>()) {
  m_state->server = &m_server;
  for (const char* op : kKnownOperations) {
    std::string name = op;
    m_server.route_operation(name, [state = m_state, name](const HttpRequestRecord& r) {
      return state->handle(name, r);
    });
  }
}

FakeCalendarService::~FakeCalendarService() = default;

std::string FakeCalendarService::base_url() const { return m_server.base_url(); }
FakeServer& FakeCalendarService::server() { return m_server; }

void FakeCalendarService::sign_in(const std::string& user_id, const std::string& token) {
  std::lock_guard lock(m_state->mutex);
  m_state->sessions.insert({user_id, token});
}

void FakeCalendarService::add_calendar(const std::string& user_id, FakeTexts row) {
  std::lock_guard lock(m_state->mutex);
  m_state->calendars[user_id].push_back(std::move(row));
}

void FakeCalendarService::add_shared_calendar(const std::string& user_id, FakeTexts row) {
  std::lock_guard lock(m_state->mutex);
  m_state->shared[user_id].push_back(std::move(row));
}

void FakeCalendarService::set_working_zone(const std::string& user_id, FakeTexts zone) {
  std::lock_guard lock(m_state->mutex);
  m_state->zones[user_id] = std::move(zone);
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
    m_state->scripts[op] = std::move(handler);
  }
  m_server.route_operation(op, [state = m_state, op](const HttpRequestRecord& r) {
    return state->handle(op, r);
  });
}

void FakeCalendarService::apply_then_drop_next(const std::string& op) {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->drop_next.insert(op);
  }
  m_server.set_behaviour(op, RouteBehaviour{.drop_after_handler = true});
}

std::vector<FakeEnvelope> FakeCalendarService::requests(const std::string& op) const {
  std::lock_guard lock(m_state->mutex);
  std::vector<FakeEnvelope> out;
  for (const auto& [name, e] : m_state->log) {
    if (op.empty() || name == op) out.push_back(e);
  }
  return out;
}

}  // namespace tavik::testing
