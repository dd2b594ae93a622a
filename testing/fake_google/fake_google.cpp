#include "testing/fake_google/fake_google.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>

#include <date/date.h>
#include <nlohmann/json.hpp>

#include "testing/fake_google/fake_google_model.h"

namespace tavik::testing {
using namespace google_model;
using Instant = std::chrono::sys_time<std::chrono::microseconds>;

namespace {

constexpr const char* kCalendarListPath = "/calendar/v3/users/me/calendarList";
constexpr const char* kCalendarsPrefix = "/calendar/v3/calendars/";

std::optional<Instant> read_instant(std::string text) {
  if (!text.empty() && (text.back() == 'Z' || text.back() == 'z')) text = text.substr(0, text.size() - 1) + "+00:00";
  std::istringstream in(text);
  Instant t;
  in >> date::parse("%FT%T%Ez", t);
  if (in.fail()) return std::nullopt;
  return t;
}

std::optional<Instant> event_bound(const json& event, const char* member) {
  if (!event.contains(member) || !event[member].is_object()) return std::nullopt;
  const auto& b = event[member];
  if (b.contains("dateTime") && b["dateTime"].is_string()) return read_instant(b["dateTime"].get<std::string>());
  if (b.contains("date") && b["date"].is_string()) {
    std::istringstream in(b["date"].get<std::string>());
    date::sys_days day;
    in >> date::parse("%F", day);
    if (in.fail()) return std::nullopt;
    return Instant{day};
  }
  return std::nullopt;
}

HttpReply google_error(int status, const std::string& message) { return model_error(status, message); }

}  // namespace

struct FakeGoogle::Impl : FakeGoogleModel {
  void note_answered() {
    const std::size_t received = server->request_count("calendarList") + server->request_count("events");
    max_in_flight = std::max(max_in_flight, received - answered);
    ++answered;
  }

  HttpReply token(const HttpRequestRecord& request) {
    std::lock_guard lock(mutex);
    if (auto reply = scripted("token")) return *reply;
    const auto form = form_pairs(request.body);
    if (pair_value(form, "grant_type") == "authorization_code") return answer_code_grant(*this, form);
    if (pair_value(form, "grant_type") != "refresh_token") return HttpReply::json(R"({"error":"unsupported_grant_type"})", 400);
    const auto refresh = pair_value(form, "refresh_token").value_or("");
    auto found = refresh_tokens.find(refresh);
    if (found == refresh_tokens.end() || revoked[refresh]) {
      return HttpReply::json(R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})", 400);
    }
    const std::string access = "fake-access-" + std::to_string(++next_access);
    access_tokens[access] = found->second;
    return HttpReply::json(json{{"access_token", access}, {"expires_in", 3599}, {"token_type", "Bearer"}}.dump());
  }

  // One page of `items` from the request's page token.
  HttpReply page(const std::string& endpoint, const std::vector<json>& items, const HttpRequestRecord& request) {
    const auto query = form_pairs(request.target.find('?') == std::string::npos
                                      ? std::string()
                                      : request.target.substr(request.target.find('?') + 1));
    std::size_t offset = 0;
    if (auto token = pair_value(query, "pageToken")) {
      if (token->rfind("page-", 0) != 0) return google_error(400, "Invalid page token");
      offset = std::stoul(token->substr(5));
    }
    json body = {{"kind", endpoint == "events" ? "calendar#events" : "calendar#calendarList"},
                 {"items", json::array()}};
    const std::size_t end = std::min(items.size(), offset + page_size);
    for (std::size_t i = offset; i < end; ++i) body["items"].push_back(items[i]);
    if (repeat_tokens[endpoint]) {
      body["nextPageToken"] = "page-" + std::to_string(offset);
    } else if (end < items.size()) {
      body["nextPageToken"] = "page-" + std::to_string(end);
    } else {
      body["nextSyncToken"] = "sync-" + std::to_string(++next_sync);
    }
    return HttpReply::json(body.dump());
  }

  HttpReply calendar_list(const HttpRequestRecord& request) {
    std::lock_guard lock(mutex);
    note_answered();
    if (auto reply = scripted("calendarList")) return *reply;
    const auto account = account_of(request);
    if (!account) return google_error(401, "Request had invalid authentication credentials.");
    return page("calendarList", calendars[*account], request);
  }

  HttpReply event_list(const HttpRequestRecord& request, const std::string& calendar_id) {
    std::lock_guard lock(mutex);
    note_answered();
    if (auto reply = scripted("events")) return *reply;
    const auto account = account_of(request);
    if (!account) return google_error(401, "Request had invalid authentication credentials.");
    const auto& entries = calendars[*account];
    if (std::none_of(entries.begin(), entries.end(), [&](const json& e) { return e.value("id", "") == calendar_id; })) {
      return google_error(404, "Not Found");
    }
    if (auto reply = answer_import_listing(*this, request, *account, calendar_id)) return *reply;
    const auto query = form_pairs(request.target.substr(request.target.find('?') + 1));
    const auto min = read_instant(pair_value(query, "timeMin").value_or(""));
    const auto max = read_instant(pair_value(query, "timeMax").value_or(""));
    if (!min || !max) return google_error(400, "Bad Request");
    std::vector<json> overlapping;
    for (const auto& event : events[{*account, calendar_id}]) {
      const auto start = event_bound(event, "start");
      const auto end = event_bound(event, "end");
      if (start && end && *start < *max && *end > *min) overlapping.push_back(event);
    }
    return page("events", overlapping, request);
  }

  HttpReply answer(const HttpRequestRecord& request) {
    HttpReply reply = answer_routes(request);
    after_series_request(*this, request);
    return reply;
  }

  HttpReply answer_routes(const HttpRequestRecord& request) {
    if (auto reply = answer_series_routes(*this, request)) return *reply;
    if (request.path == "/token" && request.method == "POST") return token(request);
    if (request.path == kCalendarListPath && request.method == "GET") return calendar_list(request);
    const std::string prefix = kCalendarsPrefix;
    if (request.path.rfind(prefix, 0) == 0 && request.method == "GET") {
      const std::string rest = request.path.substr(prefix.size());
      const auto slash = rest.find('/');
      if (slash != std::string::npos && rest.substr(slash) == "/events") {
        return event_list(request, percent_decode(rest.substr(0, slash), false));
      }
    }
    if (auto reply = answer_consent_routes(*this, request)) return *reply;
    if (auto reply = answer_event_routes(*this, request)) return *reply;
    return google_error(404, "Not Found");
  }
};

FakeGoogle::FakeGoogle() : FakeGoogle(0) {}

FakeGoogle::FakeGoogle(std::uint16_t port)
    : m_impl(std::make_shared<Impl>()), m_server(std::make_unique<FakeServer>(port)) {
  m_impl->server = m_server.get();
  m_server->fallback([impl = m_impl](const HttpRequestRecord& request) { return impl->answer(request); });
}

FakeGoogle::~FakeGoogle() {
  open_gate();
  m_server.reset();
}

FakeGoogleModel& FakeGoogle::model() const { return *m_impl; }

std::string FakeGoogle::base_url() const { return m_server->base_url(); }
FakeServer& FakeGoogle::server() { return *m_server; }

void FakeGoogle::grant(const std::string& refresh_token, const std::string& account) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->refresh_tokens[refresh_token] = account;
  m_impl->revoked[refresh_token] = false;
}

void FakeGoogle::revoke(const std::string& refresh_token) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->revoked[refresh_token] = true;
}

void FakeGoogle::put_calendar(const std::string& account, const std::string& entry_json) {
  const json entry = json::parse(entry_json);
  std::lock_guard lock(m_impl->mutex);
  auto& list = m_impl->calendars[account];
  for (auto& existing : list) {
    if (existing.value("id", "") == entry.value("id", "")) {
      existing = entry;
      return;
    }
  }
  list.push_back(entry);
}

void FakeGoogle::remove_calendar(const std::string& account, const std::string& calendar_id) {
  std::lock_guard lock(m_impl->mutex);
  auto& list = m_impl->calendars[account];
  std::erase_if(list, [&](const json& e) { return e.value("id", "") == calendar_id; });
}

void FakeGoogle::put_event(const std::string& account, const std::string& calendar_id, const std::string& event_json) {
  const json event = json::parse(event_json);
  std::lock_guard lock(m_impl->mutex);
  m_impl->deleted[{account, calendar_id}].erase(event.value("id", ""));
  auto& list = m_impl->events[{account, calendar_id}];
  for (auto& existing : list) {
    if (existing.value("id", "") == event.value("id", "")) {
      existing = event;
      return;
    }
  }
  list.push_back(event);
}

void FakeGoogle::remove_event(const std::string& account, const std::string& calendar_id, const std::string& event_id) {
  std::lock_guard lock(m_impl->mutex);
  std::erase_if(m_impl->events[{account, calendar_id}], [&](const json& e) { return e.value("id", "") == event_id; });
}

std::vector<std::string> FakeGoogle::events(const std::string& account, const std::string& calendar_id) const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<std::string> out;
  if (auto found = m_impl->events.find({account, calendar_id}); found != m_impl->events.end()) {
    for (const auto& e : found->second) out.push_back(e.dump());
  }
  return out;
}

void FakeGoogle::set_page_size(std::size_t size) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->page_size = std::max<std::size_t>(size, 1);
}

void FakeGoogle::script(const std::string& endpoint, HttpReply reply) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->scripts[endpoint].push_back(std::move(reply));
}

HttpReply FakeGoogle::error_reply(int status, const std::string& message) { return google_error(status, message); }

HttpReply FakeGoogle::html_reply(int status) {
  HttpReply reply;
  reply.status = status;
  reply.content_type = "text/html; charset=UTF-8";
  reply.body = "<!DOCTYPE html><html><body><h1>Error " + std::to_string(status) + "</h1></body></html>";
  return reply;
}

void FakeGoogle::repeat_page_token(const std::string& endpoint, bool repeat) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->repeat_tokens[endpoint] = repeat;
}

void FakeGoogle::close_gate() {
  m_impl->gate->store(true);
  RouteBehaviour held;
  held.hold = m_impl->gate;
  m_server->set_behaviour("calendarList", held);
  m_server->set_behaviour("events", held);
}

void FakeGoogle::open_gate() { m_impl->gate->store(false); }

std::size_t FakeGoogle::in_flight() const {
  std::lock_guard lock(m_impl->mutex);
  return m_server->request_count("calendarList") + m_server->request_count("events") - m_impl->answered;
}

std::size_t FakeGoogle::max_in_flight() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->max_in_flight;
}

std::size_t FakeGoogle::request_count(const std::string& endpoint) const { return m_server->request_count(endpoint); }

std::vector<HttpRequestRecord> FakeGoogle::requests(const std::string& endpoint) const {
  return m_server->requests(endpoint);
}

}  // namespace tavik::testing
