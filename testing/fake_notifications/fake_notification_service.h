#pragma once
// The notification service as tests meet it: a WebSocket at "/ws" and the
// HTTP operations at "/api" of its own fake server. Items keep their service
// order; cursors are offsets; a soft delete keeps the item as "deleted". An
// item addressed to a user is listed and changed only with the session key
// issued to that user.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct FakeNotification {
  std::string event_id;
  std::string api_code;
  std::int64_t occurred_at_ms = 0;
  bool is_read = false;
  std::string status = "active";
  std::string payload_json = "null";
  /// Whose list holds it: only that user's issued session key lists and
  /// changes it. Empty: every caller's.
  std::string user;
  std::string actor_user_id;
};

/// How the service answers the opening frame of a connection.
enum class Handshake { IssueKey, Withhold, Refuse };

class FakeNotificationService {
 public:
  /// Listens on this port of 127.0.0.1 (0: an ephemeral one).
  explicit FakeNotificationService(std::uint16_t port = 0);
  ~FakeNotificationService();
  FakeNotificationService(const FakeNotificationService&) = delete;
  FakeNotificationService& operator=(const FakeNotificationService&) = delete;

  FakeServer& server() { return *m_server; }
  std::string base_url() const { return m_server->base_url(); }

  // ---- The realtime socket ----
  /// `key` for IssueKey, the refusal's p2 text for Refuse.
  void set_handshake(Handshake mode, std::string text = "issued-key");
  /// Refuses every further upgrade with `status` (nothing: accept again).
  void refuse_upgrades(std::optional<int> status);
  /// The p3 texts of every opening frame received, oldest first.
  std::vector<std::vector<std::string>> opens() const;
  bool wait_for_opens(std::size_t count, std::chrono::milliseconds timeout) const;
  /// The event ids acknowledged, in arrival order.
  std::vector<std::string> acks() const;
  bool wait_for_acks(std::size_t count, std::chrono::milliseconds timeout) const;
  /// Every frame received, in order, as JSON text.
  std::vector<std::string> frames() const;
  /// Pushes "ZUNAPI_Event" carrying `event_json` to every open socket.
  void push_event(const std::string& event_json);
  /// Names the user an opening frame's credential (kind, text) belongs to,
  /// or nothing. Once set, each socket that opened with a known user gets
  /// the pushes addressed to that user, and its key names the user too.
  using SubscriberResolver =
      std::function<std::optional<std::string>(const std::string& kind, const std::string& credential)>;
  void set_subscriber_resolver(SubscriberResolver resolve);
  /// Pushes `event_json` to the sockets opened by `user` (every socket while
  /// no resolver is set).
  void push_event_to(const std::string& user, const std::string& event_json);
  void close_sockets(std::uint16_t code, const std::string& reason = "");
  /// Told, outside the service's lock, once a known user's socket has its
  /// key (pushes to the user reach it from then on), and of each event id
  /// a client acknowledges.
  struct SocketWatch {
    std::function<void(const std::string& user)> subscribed;
    std::function<void(const std::string& event_id)> acknowledged;
  };
  void set_socket_watch(SocketWatch watch);

  // ---- The durable notifications ----
  void add(FakeNotification item);
  std::vector<FakeNotification> items() const;
  /// Every "/api" envelope's operation and p3, oldest first.
  struct Call {
    std::string operation;
    std::vector<std::string> p3;
    std::string authorization;
  };
  std::vector<Call> calls(const std::string& operation = {}) const;

 private:
  struct Impl;
  std::unique_ptr<FakeServer> m_server;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
