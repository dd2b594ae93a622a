/*
 * Serves a notification API on one loopback server: a WebSocket at "/ws" for opens,
 * acknowledgements and pushed events, and HTTP envelopes at "/api" for listing and changing stored
 * items. A responder thread polls the socket frames while the route handler takes the HTTP
 * requests, and both work on one shared state under its mutex. The two sides meet in the session
 * keys: a key handed out on the socket for a resolved user is what later tells an HTTP call whose
 * items it may touch. Tests seed items, choose how opens are answered, and read back or wait for
 * what was recorded.
 */
#include "testing/fake_notifications/fake_notification_service.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

using Json = nlohmann::json;
using namespace std::chrono_literals;

// Builds the seven-member message used on both transports. Structured results travel as JSON text
// inside a p3 string, so a client parses twice.
std::string envelope(const std::string& req, const std::string& p1, const std::string& p2,
                     std::vector<std::string> p3) {
  Json e = {{"req", req}, {"p1", p1},          {"p2", p2},          {"p3", std::move(p3)},
            {"p4", Json::array()}, {"p5", Json::array()}, {"p6", Json::array()}};
  return e.dump();
}

// An empty `api_codes` admits every code, and `exclude` wins over it: codes [a, b] with exclude
// [b] pass only a. Items that are not "active" never match.
struct Filter {
  std::vector<std::string> api_codes;
  std::vector<std::string> exclude;
  bool matches(const FakeNotification& n) const {
    if (n.status != "active") return false;
    if (!api_codes.empty() && std::find(api_codes.begin(), api_codes.end(), n.api_code) == api_codes.end()) {
      return false;
    }
    return std::find(exclude.begin(), exclude.end(), n.api_code) == exclude.end();
  }
};

// Text that is not a JSON object yields the default filter, which matches every active item.
// Members that are present must be arrays of strings, since the conversion throws otherwise.
Filter read_filter(const std::string& text) {
  Filter f;
  Json j = Json::parse(text, nullptr, false);
  if (!j.is_object()) return f;
  if (j.contains("api_codes")) f.api_codes = j["api_codes"].get<std::vector<std::string>>();
  if (j.contains("exclude_api_codes")) f.exclude = j["exclude_api_codes"].get<std::vector<std::string>>();
  return f;
}

Json item_json(const FakeNotification& n) {
  // Parsed so that the payload is nested as JSON rather than as quoted text; an unparsable payload
  // is sent as null.
  Json payload = Json::parse(n.payload_json, nullptr, false);
  Json event = {{"eventId", n.event_id},
                {"apiCode", n.api_code},
                {"occurredAt", n.occurred_at_ms},
                {"payload", payload.is_discarded() ? Json() : payload}};
  if (!n.actor_user_id.empty()) event["actorUserId"] = n.actor_user_id;
  return {{"event", std::move(event)}, {"isRead", n.is_read}, {"status", n.status}};
}

}  // namespace

// State shared by the responder thread, the route handler and the test's thread. `mutex` guards
// the settings, records, items and maps; `stop` is atomic because the responder loop reads it
// without the lock.
struct FakeNotificationService::Impl {
  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  Handshake mode = Handshake::IssueKey;
  // The base of the issued key under IssueKey, but the p2 of the failure under Refuse.
  std::string handshake_text = "issued-key";
  std::vector<std::vector<std::string>> opens;
  std::vector<std::string> acks;
  std::vector<std::string> frames;
  std::vector<FakeNotification> items;
  std::vector<Call> calls;
  std::atomic<bool> stop{false};
  std::thread responder;
  SubscriberResolver resolve;
  SocketWatch watch;
  std::map<std::uint64_t, std::string> subscribers;  // connection -> user
  std::map<std::string, std::string> issued_keys;    // session key -> user

  // Takes the mutex itself, so the caller must not hold it; `pred` runs with it held. Returns what
  // `pred` gives at the end, so a condition met just at the timeout still counts.
  template <class Pred>
  bool wait(std::chrono::milliseconds timeout, Pred pred) const {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, pred);
  }

  // Answers one frame a client sent on the socket.
  void on_frame(FakeServer& server, const FakeServer::WsFrame& received) {
    const std::string& text = received.text;
    Json frame = Json::parse(text, nullptr, false);
    // A malformed frame, or one without a string "req", gets an empty operation: it is still
    // recorded in `frames` but triggers nothing else.
    std::string req = frame.is_object() && frame.value("req", Json()).is_string() ? frame["req"].get<std::string>() : "";
    std::vector<std::string> p3;
    if (frame.is_object() && frame.contains("p3") && frame["p3"].is_array()) {
      for (const auto& e : frame["p3"]) p3.push_back(e.is_string() ? e.get<std::string>() : e.dump());
    }
    // Resolved outside the lock: the resolver may ask other services.
    SubscriberResolver resolver;
    SocketWatch watcher;
    {
      std::lock_guard lock(mutex);
      resolver = resolve;
      watcher = watch;
    }
    std::optional<std::string> user;
    if (req == "ZUNAPI_OpenWebSocket" && resolver && p3.size() >= 2) {
      std::unique_lock lock(mutex);
      // A key issued here identifies its user without asking the resolver, which is how a
      // reconnection is recognised. Every other credential goes to the resolver.
      if (auto known = issued_keys.find(p3[1]); p3[0] == "session_key" && known != issued_keys.end()) {
        user = known->second;
      } else {
        lock.unlock();
        user = resolver(p3[0], p3[1]);
      }
    }
    std::optional<std::string> answer;
    bool keyed = false;
    {
      // The open and its subscriber are stored under one lock, so a test that has seen the open
      // can already address that user.
      std::lock_guard lock(mutex);
      frames.push_back(text);
      if (req == "ZUNAPI_OpenWebSocket") {
        opens.push_back(p3);
        if (user) subscribers[received.connection] = *user;
        if (mode == Handshake::IssueKey) {
          // Each user's key is their own, so a reconnection with it is theirs.
          const std::string key = user ? handshake_text + "-" + *user : handshake_text;
          // With text "issued-key" and user "u1" the key is "issued-key-u1". Without a user the
          // bare text is sent and not remembered, so calls made with it belong to nobody.
          if (user) issued_keys[key] = *user;
          keyed = user.has_value();
          answer = envelope(req, "Success", "", {Json{{"session_key", key}}.dump()});
        } else if (mode == Handshake::Refuse) {
          // Under a mode that is neither of these two, the open is recorded but gets no reply.
          answer = envelope(req, "Fail", handshake_text, {});
        }
      } else if (req == "ZUNAPI_AckEvent" && !p3.empty()) {
        acks.push_back(p3.front());
      }
    }
    // Waiters wake before the answer is sent, so an observed open does not mean the client has its
    // key yet.
    changed.notify_all();
    // The answer belongs to the socket that opened, not to the others.
    if (answer) server.ws_push_text_to(received.connection, *answer);
    // After the key: what the watcher pushes then follows it.
    if (keyed && watcher.subscribed) watcher.subscribed(*user);
    // Called with the mutex released, so the callback may use this object's public methods, which
    // lock it again.
    if (req == "ZUNAPI_AckEvent" && !p3.empty() && watcher.acknowledged) watcher.acknowledged(p3.front());
  }

  // Whether the caller `user` (empty: a key the service did not issue to a
  // known user) may see and change `n`.
  static bool visible(const FakeNotification& n, const std::string& user) {
    return n.user.empty() || n.user == user;
  }

  // The caller must hold the mutex. The copies keep insertion order, which paging relies on.
  std::vector<FakeNotification> matching(const Filter& f, const std::string& user) {
    std::vector<FakeNotification> out;
    for (const auto& n : items) {
      if (visible(n, user) && f.matches(n)) out.push_back(n);
    }
    return out;
  }

  static Json counts(const std::vector<FakeNotification>& list) {
    std::int64_t read = std::count_if(list.begin(), list.end(), [](const auto& n) { return n.is_read; });
    return {{"total", std::int64_t(list.size())}, {"read", read}, {"unread", std::int64_t(list.size()) - read}};
  }

  // A body without "req" gets 400 and leaves no record. Everything later is recorded before the
  // authorization check, so calls answered with 401 show up in `calls()` too. The lock is held to
  // the end, which makes each operation atomic.
  HttpReply on_api(const HttpRequestRecord& request) {
    Json e = Json::parse(request.body, nullptr, false);
    if (!e.is_object() || !e.contains("req")) return HttpReply::json("{}", 400);
    const std::string op = e["req"].get<std::string>();
    std::vector<std::string> p3;
    if (e.contains("p3") && e["p3"].is_array()) p3 = e["p3"].get<std::vector<std::string>>();
    const std::string authorization = request.header("authorization");
    std::lock_guard lock(mutex);
    calls.push_back(Call{op, p3, authorization});
    changed.notify_all();
    // The prefix is 11 characters long, so a header of that size or less carries no key.
    // "ZunSession issued-key-u1" gives "issued-key-u1" and thus user "u1".
    if (authorization.rfind("ZunSession ", 0) != 0 || authorization.size() <= 11) return HttpReply::json("{}", 401);
    std::string user;
    if (auto known = issued_keys.find(authorization.substr(11)); known != issued_keys.end()) user = known->second;
    auto ok = [&](std::vector<std::string> out) { return HttpReply::json(envelope(op, "Success", "", std::move(out))); };
    // The ids arrive as a JSON array written inside p3[0]. Missing or other input gives no ids,
    // and the operation then succeeds without changing anything.
    auto ids = [&]() {
      std::vector<std::string> out;
      if (!p3.empty()) {
        Json j = Json::parse(p3[0], nullptr, false);
        if (j.is_array()) out = j.get<std::vector<std::string>>();
      }
      return out;
    };
    // p3 holds the page size, the cursor and the filter. The cursor is a decimal offset into the
    // current matches, so items deleted between two pages shift what the next one starts with.
    if (op == "ZUNAPI_ListNotifications" && p3.size() == 3) {
      const auto list = matching(read_filter(p3[2]), user);
      const std::size_t size = std::stoul(p3[0]);
      const std::size_t offset = p3[1].empty() ? 0 : std::stoul(p3[1]);
      // Totals cover all matches, not just this page.
      Json page = counts(list);
      page["items"] = Json::array();
      for (std::size_t i = offset; i < list.size() && i < offset + size; ++i) page["items"].push_back(item_json(list[i]));
      // With 5 matches and size 2 the cursors run "2", "4", then "" since 4 + 2 is not below 5.
      page["next_cursor"] = offset + size < list.size() ? std::to_string(offset + size) : "";
      return ok({page.dump()});
    }
    if (op == "ZUNAPI_MarkNotificationsRead" || op == "ZUNAPI_MarkNotificationsUnread") {
      const bool read = op == "ZUNAPI_MarkNotificationsRead";
      std::int64_t changed_count = 0;
      for (const auto& id : ids()) {
        for (auto& n : items) {
          // Only real flips count: naming one unread item twice reports 1 changed.
          if (n.event_id == id && visible(n, user) && n.status == "active" && n.is_read != read) {
            n.is_read = read;
            ++changed_count;
          }
        }
      }
      return ok({Json{{"changed", changed_count}, {"read", read}}.dump()});
    }
    if (op == "ZUNAPI_SoftDeleteNotifications") {
      for (const auto& id : ids()) {
        for (auto& n : items) {
          // The item stays stored, so `items()` still returns it, while filters skip it from now
          // on.
          if (n.event_id == id && visible(n, user)) n.status = "deleted";
        }
      }
      return ok({});
    }
    if ((op == "ZUNAPI_MarkAllNotificationsRead" || op == "ZUNAPI_SoftDeleteAllNotifications") && p3.size() == 1) {
      const Filter f = read_filter(p3[0]);
      for (auto& n : items) {
        if (!visible(n, user) || !f.matches(n)) continue;
        if (op == "ZUNAPI_MarkAllNotificationsRead") {
          n.is_read = true;
        } else {
          n.status = "deleted";
        }
      }
      return ok({});
    }
    if (op == "ZUNAPI_GetNotificationCounts" && p3.size() == 1) return ok({counts(matching(read_filter(p3[0]), user)).dump()});
    // A known operation with the wrong number of p3 entries ends here as well.
    return HttpReply::json(envelope(op, "Fail", "unknown operation", {}), 404);
  }
};

FakeNotificationService::FakeNotificationService(std::uint16_t port)
    : m_server(std::make_unique<FakeServer>(port)), m_impl(std::make_shared<Impl>()) {
  m_server->websocket("/ws");
  m_server->route("/api", [impl = m_impl](const HttpRequestRecord& r) { return impl->on_api(r); });
  m_impl->responder = std::thread([impl = m_impl, server = m_server.get()] {
    // The 20 ms wait bounds how long a stop request goes unnoticed while no frames arrive.
    while (!impl->stop) {
      if (auto frame = server->ws_next_frame(20ms)) impl->on_frame(*server, *frame);
    }
  });
}

// The responder uses the server through a raw pointer, so it must be joined before the server is
// destroyed.
FakeNotificationService::~FakeNotificationService() {
  m_impl->stop = true;
  m_impl->responder.join();
  m_server.reset();
}

void FakeNotificationService::set_handshake(Handshake mode, std::string text) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->mode = mode;
  m_impl->handshake_text = std::move(text);
}

void FakeNotificationService::refuse_upgrades(std::optional<int> status) {
  m_server->websocket("/ws", WebSocketOptions{.reject_status = status});
}

std::vector<std::vector<std::string>> FakeNotificationService::opens() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->opens;
}

// Counts all opens since construction, so it returns at once when enough have already happened.
bool FakeNotificationService::wait_for_opens(std::size_t count, std::chrono::milliseconds timeout) const {
  return m_impl->wait(timeout, [&] { return m_impl->opens.size() >= count; });
}

std::vector<std::string> FakeNotificationService::acks() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->acks;
}

bool FakeNotificationService::wait_for_acks(std::size_t count, std::chrono::milliseconds timeout) const {
  return m_impl->wait(timeout, [&] { return m_impl->acks.size() >= count; });
}

std::vector<std::string> FakeNotificationService::frames() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->frames;
}

void FakeNotificationService::push_event(const std::string& event_json) {
  m_server->ws_push_text(envelope("ZUNAPI_Event", "", "", {event_json}));
}

// Besides naming users, an installed resolver switches `push_event_to` from reaching everyone to
// reaching only that user's sockets.
void FakeNotificationService::set_subscriber_resolver(SubscriberResolver resolve) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->resolve = std::move(resolve);
}

void FakeNotificationService::set_socket_watch(SocketWatch watch) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->watch = std::move(watch);
}

// Targets are collected under the lock and sent to after its release. A user with two open sockets
// gets the event on both; one with none gets nothing.
void FakeNotificationService::push_event_to(const std::string& user, const std::string& event_json) {
  std::vector<std::uint64_t> targets;
  {
    std::lock_guard lock(m_impl->mutex);
    if (!m_impl->resolve) {
      targets.push_back(0);  // no resolver: everyone
    } else {
      for (const auto& [connection, subscriber] : m_impl->subscribers) {
        if (subscriber == user) targets.push_back(connection);
      }
    }
  }
  const std::string text = envelope("ZUNAPI_Event", "", "", {event_json});
  for (std::uint64_t connection : targets) {
    if (connection == 0) {
      m_server->ws_push_text(text);
    } else {
      m_server->ws_push_text_to(connection, text);
    }
  }
}

void FakeNotificationService::close_sockets(std::uint16_t code, const std::string& reason) {
  m_server->ws_close(code, reason);
}

// Only stores the item; no event is pushed for it.
void FakeNotificationService::add(FakeNotification item) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->items.push_back(std::move(item));
}

std::vector<FakeNotification> FakeNotificationService::items() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->items;
}

std::vector<FakeNotificationService::Call> FakeNotificationService::calls(const std::string& operation) const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<Call> out;
  for (const auto& c : m_impl->calls) {
    if (operation.empty() || c.operation == operation) out.push_back(c);
  }
  return out;
}

}  // namespace tavik::testing
