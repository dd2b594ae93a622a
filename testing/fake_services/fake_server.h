#pragma once
// A fake of the maker's services for tests: an HTTP and WebSocket server on
// 127.0.0.1 with an ephemeral port. Tests register a handler per path or per
// backend operation name, inspect the requests it received, make a route slow,
// drop its connection or answer a chosen status, and exchange frames with
// clients on WebSocket endpoints. Boost stays out of this header.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tavik::testing {

struct HttpRequestRecord {
  std::string method;
  std::string target;                         // path and query as sent
  std::string path;                           // target without the query
  std::map<std::string, std::string> headers;  // names lower-cased
  /// Every header line as received, in order, names as sent (repeats kept).
  std::vector<std::pair<std::string, std::string>> header_lines;
  std::string body;

  std::string header(const std::string& lower_name) const;
};

struct HttpReply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  /// The handler's work stands, but the connection closes without answering.
  bool drop_after_handler = false;

  static HttpReply json(std::string body, int status = 200);
};

/// How a route misbehaves. Applied after the request is read and recorded.
struct RouteBehaviour {
  std::chrono::milliseconds delay{0};   // wait before answering
  bool drop_connection = false;         // close without answering
  bool drop_after_handler = false;      // run the handler (it "applies"), then close
  bool cut_after_headers = false;       // run the handler, send its headers and half its body, close
  std::optional<int> status;            // answer this status with an empty body
  /// While set and true, the request waits (without blocking other
  /// connections) before it is answered.
  std::shared_ptr<std::atomic<bool>> hold;
};

struct WebSocketOptions {
  /// Refuse the upgrade with this HTTP status (401 gives "401 Unauthorized").
  std::optional<int> reject_status;
  /// Wait this long after reading the upgrade request before answering it.
  std::chrono::milliseconds upgrade_delay{0};
};

class FakeServer {
 public:
  using Handler = std::function<HttpReply(const HttpRequestRecord&)>;

  /// Starts listening on 127.0.0.1 on an ephemeral port; stops in the destructor.
  FakeServer();
  /// Listens on this port of 127.0.0.1 (0: an ephemeral one).
  explicit FakeServer(std::uint16_t port);
  ~FakeServer();
  FakeServer(const FakeServer&) = delete;
  FakeServer& operator=(const FakeServer&) = delete;

  std::uint16_t port() const;
  /// "http://127.0.0.1:<port>"
  std::string base_url() const;
  /// "ws://127.0.0.1:<port><path>"
  std::string ws_url(const std::string& path) const;

  /// Exact path match ("/api/horlane/HAPI_CreateEvent").
  void route(const std::string& path, Handler handler);
  /// Any path whose last segment is `operation` ("HAPI_CreateEvent"); an exact
  /// path route wins over it.
  void route_operation(const std::string& operation, Handler handler);
  /// Keyed like routes: by exact path or by operation name.
  void set_behaviour(const std::string& path_or_operation, RouteBehaviour behaviour);
  /// Answers requests that no route takes (default: 404 "no route").
  void fallback(Handler handler);
  /// Runs around the route of every HTTP request: `run` answers it as the
  /// routes would; what the wrapper returns is sent.
  using Wrapper = std::function<HttpReply(const HttpRequestRecord&, const std::function<HttpReply()>& run)>;
  void wrap_requests(Wrapper wrapper);
  /// Answers `request` as the routes would, without the network, the
  /// wrapper, the behaviours or the request log.
  HttpReply dispatch(const HttpRequestRecord& request);
  void clear_behaviour(const std::string& path_or_operation);

  /// Requests received so far, oldest first; all of them, or those whose path
  /// equals `path_or_operation` or ends in "/" + it.
  std::vector<HttpRequestRecord> requests(const std::string& path_or_operation = {}) const;
  std::size_t request_count(const std::string& path_or_operation = {}) const;
  /// Blocks until at least `count` matching requests arrived or the time-out passes.
  bool wait_for_requests(std::size_t count, const std::string& path_or_operation,
                         std::chrono::milliseconds timeout) const;

  /// Accepts WebSocket upgrades on `path`.
  void websocket(const std::string& path, WebSocketOptions options = {});
  /// Blocks until at least `count` upgrade requests were read (answered or
  /// not yet: a delayed or refused upgrade counts once its request arrived).
  bool wait_for_ws_upgrade_requests(std::size_t count, std::chrono::milliseconds timeout) const;
  bool wait_for_ws_connections(std::size_t count, std::chrono::milliseconds timeout) const;
  /// The upgrade request of the newest WebSocket connection (headers included).
  std::optional<HttpRequestRecord> last_ws_upgrade() const;
  /// Sends a text frame to every open WebSocket connection. Pushes are
  /// queued on the server's own thread, in order, and never wait for it.
  void ws_push_text(const std::string& text);
  /// Next text frame received from any client, waiting up to `timeout`.
  std::optional<std::string> ws_next_received(std::chrono::milliseconds timeout);
  /// One received frame and the connection it came on (numbered from 1 in
  /// the order connections were accepted).
  struct WsFrame {
    std::uint64_t connection = 0;
    std::string text;
  };
  /// Like ws_next_received, naming the connection.
  std::optional<WsFrame> ws_next_frame(std::chrono::milliseconds timeout);
  /// Sends a text frame to one connection, if it is still open (queued).
  void ws_push_text_to(std::uint64_t connection, const std::string& text);
  /// Sends a binary frame to every open WebSocket connection (queued).
  void ws_push_binary(const std::string& bytes);
  /// Sends a ping with `payload` to every open WebSocket connection.
  void ws_ping(const std::string& payload);
  /// Blocks until clients sent at least `count` pings (or pongs) in total.
  bool wait_for_ws_pings(std::size_t count, std::chrono::milliseconds timeout) const;
  bool wait_for_ws_pongs(std::size_t count, std::chrono::milliseconds timeout) const;
  std::size_t ws_pings_received() const;
  /// The payload of every ping clients sent, oldest first.
  std::vector<std::string> ws_ping_payloads() const;
  /// Blocks until at least `count` WebSocket connections have ended.
  bool wait_for_ws_ended(std::size_t count, std::chrono::milliseconds timeout) const;
  /// Closes every open WebSocket with a close frame.
  void ws_close(std::uint16_t code, const std::string& reason);
  /// Drops every open WebSocket's TCP connection without a close frame.
  void ws_drop();

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
