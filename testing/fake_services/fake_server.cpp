#include "testing/fake_services/fake_server.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

namespace tavik::testing {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ws = beast::websocket;
using tcp = asio::ip::tcp;

std::string HttpRequestRecord::header(const std::string& lower_name) const {
  auto it = headers.find(lower_name);
  return it == headers.end() ? std::string() : it->second;
}

HttpReply HttpReply::json(std::string body, int status) {
  HttpReply r;
  r.status = status;
  r.body = std::move(body);
  return r;
}

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool matches(const std::string& path, const std::string& key) {
  if (key.empty() || path == key) return true;
  return path.size() > key.size() && path.compare(path.size() - key.size(), key.size(), key) == 0 &&
         path[path.size() - key.size() - 1] == '/';
}

std::string last_segment(const std::string& path) {
  auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

HttpRequestRecord make_record(const http::request<http::string_body>& req) {
  HttpRequestRecord rec;
  rec.method = std::string(req.method_string());
  rec.target = std::string(req.target());
  rec.path = rec.target.substr(0, rec.target.find('?'));
  for (const auto& field : req) {
    rec.headers[lower(std::string(field.name_string()))] = std::string(field.value());
    rec.header_lines.emplace_back(std::string(field.name_string()), std::string(field.value()));
  }
  rec.body = req.body();
  return rec;
}

}  // namespace

struct WsOutgoing {
  enum Kind { Text, Binary, Ping } kind = Text;
  std::string payload;
};

struct WsConnection {
  std::uint64_t id = 0;
  ws::stream<beast::tcp_stream> stream;
  std::deque<WsOutgoing> outbox;
  bool writing = false;
  bool open = true;
  explicit WsConnection(tcp::socket s) : stream(std::move(s)) {}
};

struct FakeServer::Impl {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  std::thread thread;

  mutable std::mutex mutex;
  mutable std::condition_variable changed;
  std::map<std::string, Handler> path_routes;
  std::map<std::string, Handler> operation_routes;
  std::map<std::string, RouteBehaviour> behaviours;
  Handler fallback;
  Wrapper wrapper;
  std::vector<HttpRequestRecord> log;
  std::map<std::string, WebSocketOptions> ws_paths;
  std::vector<std::shared_ptr<WsConnection>> ws_conns;  // touched on the io thread only
  std::size_t ws_accepted = 0;
  std::size_t ws_upgrade_requests = 0;
  std::optional<HttpRequestRecord> ws_last_upgrade;
  std::deque<FakeServer::WsFrame> ws_received;
  std::uint64_t ws_next_id = 0;  // io thread only
  std::size_t ws_pings = 0;
  std::vector<std::string> ws_ping_payloads;
  std::size_t ws_pongs = 0;
  std::size_t ws_ended = 0;

  std::optional<RouteBehaviour> behaviour_for(const std::string& path) {
    std::lock_guard lock(mutex);
    if (auto it = behaviours.find(path); it != behaviours.end()) return it->second;
    if (auto it = behaviours.find(last_segment(path)); it != behaviours.end()) return it->second;
    return std::nullopt;
  }

  std::optional<Handler> handler_for(const std::string& path) {
    std::lock_guard lock(mutex);
    if (auto it = path_routes.find(path); it != path_routes.end()) return it->second;
    if (auto it = operation_routes.find(last_segment(path)); it != operation_routes.end()) return it->second;
    return std::nullopt;
  }

  HttpReply answer(const HttpRequestRecord& rec) {
    if (auto handler = handler_for(rec.path)) return (*handler)(rec);
    Handler other;
    {
      std::lock_guard lock(mutex);
      other = fallback;
    }
    return other ? other(rec) : HttpReply::json("{\"error\":\"no route\"}", 404);
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
      if (ec) co_return;
      asio::co_spawn(io, serve(std::move(socket)), asio::detached);
    }
  }

  // The frames of these coroutines live in `io` and hold no reference to this
  // object: destroying the server destroys them, which closes every socket.
  asio::awaitable<void> serve(tcp::socket socket) {
    beast::tcp_stream stream(std::move(socket));
    beast::flat_buffer buffer;
    for (;;) {
      http::request_parser<http::string_body> parser;
      parser.body_limit(256u << 20);
      auto [ec, n] = co_await http::async_read(stream, buffer, parser, asio::as_tuple(asio::use_awaitable));
      (void)n;
      if (ec) co_return;
      auto req = parser.release();
      HttpRequestRecord rec = make_record(req);

      if (ws::is_upgrade(req)) {
        std::optional<WebSocketOptions> opts;
        {
          std::lock_guard lock(mutex);
          if (auto it = ws_paths.find(rec.path); it != ws_paths.end()) opts = it->second;
          ++ws_upgrade_requests;
        }
        changed.notify_all();
        if (opts && opts->upgrade_delay.count() > 0) {
          asio::steady_timer timer(io, opts->upgrade_delay);
          co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
        }
        if (opts && !opts->reject_status) {
          co_await accept_websocket(stream.release_socket(), std::move(req), std::move(rec));
          co_return;
        }
        http::response<http::string_body> res{
            static_cast<http::status>(opts ? *opts->reject_status : 404), req.version()};
        res.keep_alive(false);
        res.prepare_payload();
        co_await http::async_write(stream, res, asio::as_tuple(asio::use_awaitable));
        stream.socket().shutdown(tcp::socket::shutdown_both, ec);
        co_return;
      }

      {
        std::lock_guard lock(mutex);
        log.push_back(rec);
      }
      changed.notify_all();

      const auto behaviour = behaviour_for(rec.path).value_or(RouteBehaviour{});
      if (behaviour.delay.count() > 0) {
        asio::steady_timer timer(io, behaviour.delay);
        co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
      }
      while (behaviour.hold && behaviour.hold->load()) {
        asio::steady_timer timer(io, std::chrono::milliseconds(2));
        co_await timer.async_wait(asio::as_tuple(asio::use_awaitable));
      }
      if (behaviour.drop_connection) co_return;

      HttpReply reply;
      if (behaviour.status) {
        reply.status = *behaviour.status;
        reply.body.clear();
      } else {
        Wrapper wrap;
        {
          std::lock_guard lock(mutex);
          wrap = wrapper;
        }
        reply = wrap ? wrap(rec, [&] { return answer(rec); }) : answer(rec);
      }
      if (behaviour.drop_after_handler || reply.drop_after_handler) co_return;

      http::response<http::string_body> res{static_cast<http::status>(reply.status), req.version()};
      res.set(http::field::content_type, reply.content_type);
      for (const auto& [name, value] : reply.headers) res.set(name, value);
      res.body() = std::move(reply.body);
      res.keep_alive(req.keep_alive());
      res.prepare_payload();
      if (behaviour.cut_after_headers) {
        http::response_serializer<http::string_body> serializer(res);
        co_await http::async_write_header(stream, serializer, asio::as_tuple(asio::use_awaitable));
        const std::string& body = res.body();
        co_await asio::async_write(stream, asio::buffer(body.data(), body.size() / 2),
                                   asio::as_tuple(asio::use_awaitable));
        beast::error_code sec;
        stream.socket().shutdown(tcp::socket::shutdown_both, sec);
        co_return;
      }
      auto [wec, wn] = co_await http::async_write(stream, res, asio::as_tuple(asio::use_awaitable));
      (void)wn;
      if (wec || !req.keep_alive()) {
        stream.socket().shutdown(tcp::socket::shutdown_both, wec);
        co_return;
      }
    }
  }

  asio::awaitable<void> accept_websocket(tcp::socket socket, http::request<http::string_body> req,
                                         HttpRequestRecord rec) {
    auto conn = std::make_shared<WsConnection>(std::move(socket));
    conn->stream.control_callback([this](ws::frame_type kind, beast::string_view payload) {
      {
        std::lock_guard lock(mutex);
        if (kind == ws::frame_type::ping) {
          ++ws_pings;
          ws_ping_payloads.emplace_back(payload.data(), payload.size());
        }
        if (kind == ws::frame_type::pong) ++ws_pongs;
      }
      changed.notify_all();
    });
    auto [ec] = co_await conn->stream.async_accept(req, asio::as_tuple(asio::use_awaitable));
    if (ec) co_return;
    conn->id = ++ws_next_id;
    ws_conns.push_back(conn);
    {
      std::lock_guard lock(mutex);
      ++ws_accepted;
      ws_last_upgrade = std::move(rec);
    }
    changed.notify_all();
    beast::flat_buffer buffer;
    for (;;) {
      auto [rec_ec, n] = co_await conn->stream.async_read(buffer, asio::as_tuple(asio::use_awaitable));
      (void)n;
      if (rec_ec) break;
      {
        std::lock_guard lock(mutex);
        ws_received.push_back({conn->id, beast::buffers_to_string(buffer.data())});
      }
      buffer.consume(buffer.size());
      changed.notify_all();
    }
    conn->open = false;
    std::erase(ws_conns, conn);
    {
      std::lock_guard lock(mutex);
      ++ws_ended;
    }
    changed.notify_all();
  }

  void flush(const std::shared_ptr<WsConnection>& conn) {
    if (conn->writing || conn->outbox.empty() || !conn->open) return;
    conn->writing = true;
    const WsOutgoing& next = conn->outbox.front();
    if (next.kind == WsOutgoing::Ping) {
      conn->stream.async_ping(ws::ping_data(next.payload.c_str()), [this, conn](beast::error_code ec) {
        conn->writing = false;
        conn->outbox.pop_front();
        if (!ec) flush(conn);
      });
      return;
    }
    conn->stream.text(next.kind == WsOutgoing::Text);
    conn->stream.async_write(asio::buffer(next.payload), [this, conn](beast::error_code ec, std::size_t) {
      conn->writing = false;
      conn->outbox.pop_front();
      if (!ec) flush(conn);
    });
  }

  /// On the io thread: sends `frame` to every open connection, or only to
  /// connection `only` while it is open.
  void send_frame(const WsOutgoing& frame, std::optional<std::uint64_t> only = std::nullopt) {
    for (auto& conn : ws_conns) {
      if (only && conn->id != *only) continue;
      conn->outbox.push_back(frame);
      flush(conn);
    }
  }

  /// Queues `frame` as `send_frame` sends it. The io thread owns the server
  /// state while it runs: it alone runs the queued push, so `this` outlives it.
  void push_frame(WsOutgoing frame, std::optional<std::uint64_t> only = std::nullopt) {
    post_on_io([this, frame = std::move(frame), only] { send_frame(frame, only); });
  }

  /// Queues `f` for the io thread without waiting for it. Pushing frames
  /// must not wait: a push comes from a request's handler, which may hold
  /// the answer order of several servers (the local services answer one
  /// request at a time) while this server's io thread waits for that order
  /// to serve a request of its own. The io thread runs what is queued in
  /// order, so frames keep the order they were pushed in.
  template <class F>
  void post_on_io(F f) {
    if (io.get_executor().running_in_this_thread()) {
      f();
      return;
    }
    asio::post(io, std::move(f));
  }

  template <class F>
  void run_on_io(F&& f) {
    // A route handler (run on the io thread) may push frames too; waiting
    // for the io thread there would wait for itself.
    if (io.get_executor().running_in_this_thread()) {
      f();
      return;
    }
    std::promise<void> done;
    auto fut = done.get_future();
    asio::post(io, [&] {
      f();
      done.set_value();
    });
    fut.wait();
  }
};

FakeServer::FakeServer() : FakeServer(0) {}

FakeServer::FakeServer(std::uint16_t port) : m_impl(std::make_shared<Impl>()) {
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), port);
  m_impl->acceptor.open(ep.protocol());
  m_impl->acceptor.set_option(tcp::acceptor::reuse_address(true));
  m_impl->acceptor.bind(ep);
  m_impl->acceptor.listen();
  asio::co_spawn(m_impl->io, m_impl->accept_loop(), asio::detached);
  m_impl->thread = std::thread([impl = m_impl.get()] { impl->io.run(); });
}

FakeServer::~FakeServer() {
  m_impl->io.stop();
  if (m_impl->thread.joinable()) m_impl->thread.join();
  // Only this handle is left: the coroutine frames still suspended in `io`,
  // and with them the listening socket and every connection, go now, so
  // clients see their connections end and the port stops accepting.
  m_impl.reset();
}

std::uint16_t FakeServer::port() const { return m_impl->acceptor.local_endpoint().port(); }

std::string FakeServer::base_url() const { return "http://127.0.0.1:" + std::to_string(port()); }

std::string FakeServer::ws_url(const std::string& path) const {
  return "ws://127.0.0.1:" + std::to_string(port()) + path;
}

void FakeServer::route(const std::string& path, Handler handler) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->path_routes[path] = std::move(handler);
}

void FakeServer::fallback(Handler handler) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->fallback = std::move(handler);
}

void FakeServer::wrap_requests(Wrapper wrapper) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->wrapper = std::move(wrapper);
}

HttpReply FakeServer::dispatch(const HttpRequestRecord& request) { return m_impl->answer(request); }

void FakeServer::route_operation(const std::string& operation, Handler handler) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->operation_routes[operation] = std::move(handler);
}

void FakeServer::set_behaviour(const std::string& key, RouteBehaviour behaviour) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->behaviours[key] = behaviour;
}

void FakeServer::clear_behaviour(const std::string& key) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->behaviours.erase(key);
}

std::vector<HttpRequestRecord> FakeServer::requests(const std::string& key) const {
  std::lock_guard lock(m_impl->mutex);
  std::vector<HttpRequestRecord> out;
  for (const auto& r : m_impl->log) {
    if (matches(r.path, key)) out.push_back(r);
  }
  return out;
}

std::size_t FakeServer::request_count(const std::string& key) const {
  std::lock_guard lock(m_impl->mutex);
  return static_cast<std::size_t>(
      std::count_if(m_impl->log.begin(), m_impl->log.end(), [&](const auto& r) { return matches(r.path, key); }));
}

bool FakeServer::wait_for_requests(std::size_t count, const std::string& key,
                                   std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->changed.wait_for(lock, timeout, [&] {
    return static_cast<std::size_t>(std::count_if(m_impl->log.begin(), m_impl->log.end(),
                                                  [&](const auto& r) { return matches(r.path, key); })) >= count;
  });
}

void FakeServer::websocket(const std::string& path, WebSocketOptions options) {
  std::lock_guard lock(m_impl->mutex);
  m_impl->ws_paths[path] = options;
}

bool FakeServer::wait_for_ws_upgrade_requests(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->ws_upgrade_requests >= count; });
}

bool FakeServer::wait_for_ws_connections(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->ws_accepted >= count; });
}

std::optional<HttpRequestRecord> FakeServer::last_ws_upgrade() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->ws_last_upgrade;
}

void FakeServer::ws_push_text(const std::string& text) { m_impl->push_frame({WsOutgoing::Text, text}); }

void FakeServer::ws_push_binary(const std::string& bytes) { m_impl->push_frame({WsOutgoing::Binary, bytes}); }

void FakeServer::ws_ping(const std::string& payload) {
  m_impl->run_on_io([&] { m_impl->send_frame({WsOutgoing::Ping, payload}); });
}

bool FakeServer::wait_for_ws_pings(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->ws_pings >= count; });
}

bool FakeServer::wait_for_ws_pongs(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->ws_pongs >= count; });
}

std::size_t FakeServer::ws_pings_received() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->ws_pings;
}

std::vector<std::string> FakeServer::ws_ping_payloads() const {
  std::lock_guard lock(m_impl->mutex);
  return m_impl->ws_ping_payloads;
}

bool FakeServer::wait_for_ws_ended(std::size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(m_impl->mutex);
  return m_impl->changed.wait_for(lock, timeout, [&] { return m_impl->ws_ended >= count; });
}

std::optional<std::string> FakeServer::ws_next_received(std::chrono::milliseconds timeout) {
  auto frame = ws_next_frame(timeout);
  if (!frame) return std::nullopt;
  return std::move(frame->text);
}

std::optional<FakeServer::WsFrame> FakeServer::ws_next_frame(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_impl->mutex);
  if (!m_impl->changed.wait_for(lock, timeout, [&] { return !m_impl->ws_received.empty(); })) return std::nullopt;
  WsFrame front = std::move(m_impl->ws_received.front());
  m_impl->ws_received.pop_front();
  return front;
}

void FakeServer::ws_push_text_to(std::uint64_t connection, const std::string& text) {
  m_impl->push_frame({WsOutgoing::Text, text}, connection);
}

void FakeServer::ws_close(std::uint16_t code, const std::string& reason) {
  m_impl->run_on_io([&] {
    for (auto& conn : m_impl->ws_conns) {
      conn->stream.async_close(ws::close_reason(static_cast<ws::close_code>(code), reason), [conn](beast::error_code) {});
    }
  });
}

void FakeServer::ws_drop() {
  m_impl->run_on_io([&] {
    for (auto& conn : m_impl->ws_conns) {
      beast::error_code ec;
      beast::get_lowest_layer(conn->stream).socket().close(ec);
      conn->open = false;
    }
  });
}

}  // namespace tavik::testing
