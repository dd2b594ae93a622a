#include "vantrel_app/native/realtime_service.h"

// Sections: shared connection state · the connection handle · the connection
// task (opening, then a reader and a writer on one strand) · the service.

#include <atomic>
#include <deque>
#include <mutex>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include "base/fatal.h"
#include "base/log.h"
#include "base/utf8.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/runtime_io.h"
#include "vantrel_app/native/url_parts.h"

namespace qim::vantrel_app::native {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ws = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Strand = asio::strand<asio::io_context::executor_type>;
using Clock = std::chrono::steady_clock;

constexpr auto use_tuple = asio::as_tuple(asio::use_awaitable);
// How long the peer gets to answer our close frame before the socket is dropped.
constexpr auto kCloseGrace = std::chrono::seconds(5);

// ---- Shared connection state -------------------------------------------

// The task's strand and the timer its writer sleeps on; cancelling the timer
// wakes the writer to look at the queue and the close signal again.
struct Signals {
  explicit Signals(asio::io_context& io) : strand(asio::make_strand(io)), wake(strand) {}
  Strand strand;
  asio::steady_timer wake;
  // Set while the connection is opening (strand only): abandons the opening,
  // so a closed connection does not wait out a peer that never answers.
  std::function<void()> abort_opening;
};

struct Shared {
  std::atomic<RealtimeState> state{RealtimeState::Connecting};
  std::atomic<bool> close_requested{false};
  std::shared_ptr<Signals> signals;

  std::mutex mutex;
  std::deque<std::string> queue;  // guarded by mutex
  bool ended = false;             // guarded: the task is over, the queue closed
  bool handle_gone = false;       // guarded: no more texts can come

  void notify() {
    asio::post(signals->strand, [signals = signals] { signals->wake.cancel(); });
  }
  // After close() or the handle's end: also stops an opening in progress.
  void notify_closing() {
    asio::post(signals->strand, [signals = signals] {
      signals->wake.cancel();
      if (signals->abort_opening) signals->abort_opening();
    });
  }
};

// ---- The connection handle ---------------------------------------------

class Connection final : public RealtimeConnection {
 public:
  explicit Connection(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
  ~Connection() override {
    {
      std::lock_guard lock(m_shared->mutex);
      m_shared->handle_gone = true;
    }
    m_shared->notify_closing();
  }

  Result<void> send_text(std::string text) override {
    {
      std::lock_guard lock(m_shared->mutex);
      if (m_shared->ended) return fail("QIM realtime connection send queue is closed");
      m_shared->queue.push_back(std::move(text));
    }
    m_shared->notify();
    return {};
  }

  void close() override {
    m_shared->state.store(RealtimeState::Closed);
    m_shared->close_requested.store(true);
    m_shared->notify_closing();
  }

  RealtimeState state() const override { return m_shared->state.load(); }

 private:
  std::shared_ptr<Shared> m_shared;
};

// ---- The connection task -----------------------------------------------

// The system's store from OpenSSL's built-in locations. Not
// set_default_verify_paths: it obeys SSL_CERT_FILE and SSL_CERT_DIR, so
// whoever can set a variable for us could make us trust their CA; the HTTPS
// client does not read them either. A missing location adds nothing.
void load_system_trust(SSL_CTX* ctx) {
  X509_STORE* store = SSL_CTX_get_cert_store(ctx);
  X509_STORE_load_file(store, X509_get_default_cert_file());
  X509_STORE_load_path(store, X509_get_default_cert_dir());
  ERR_clear_error();
}

// The TLS client context, made at the first wss:// connection: parsing the
// system's trust store takes tens of milliseconds, which a start that opens no
// secure channel (the signed-out page, a loopback service) need not spend on
// the UI thread. Null when the trust anchors could not be loaded.
class SecureContext {
 public:
  explicit SecureContext(std::string extra_ca_file) : m_extra_ca_file(std::move(extra_ca_file)) {}
  std::shared_ptr<ssl::context> get() {
    std::call_once(m_made, [this] { m_tls = make(); });
    return m_tls;
  }

 private:
  std::shared_ptr<ssl::context> make() const {
    auto tls = std::make_shared<ssl::context>(ssl::context::tls_client);
    load_system_trust(tls->native_handle());
    tls->set_verify_mode(ssl::verify_peer);
    if (!m_extra_ca_file.empty()) {
      boost::system::error_code ec;
      tls->load_verify_file(m_extra_ca_file, ec);
      if (ec) return nullptr;  // wss:// connections fail; see run_connection
    }
    return tls;
  }

  const std::string m_extra_ca_file;
  std::once_flag m_made;
  std::shared_ptr<ssl::context> m_tls;
};

struct Task {
  std::shared_ptr<Shared> shared;
  RealtimeConnectRequest request;
  std::shared_ptr<RealtimeHandler> handler;
  std::function<void()> request_frame;
  std::shared_ptr<SecureContext> tls;
};

// What the reader and the writer share once the connection is open.
struct Loop {
  bool reader_done = false;
  bool closing = false;     // we sent the close frame: the peer's reply is not news
  bool peer_ended = false;  // the peer closed or ended its stream, and was reported
  std::optional<std::string> error;

  // The first failure is the cause; what fails after it is a consequence.
  void fail(std::string message) {
    if (!error) error = std::move(message);
  }
  // A peer that closed makes sends in flight fail; its close is the outcome.
  std::optional<std::string> outcome() const { return peer_ended ? std::nullopt : error; }
};

struct OpeningDeadline {
  bool opened = false;
  bool expired = false;
  bool abandoned = false;  // closed from this side while opening
};

bool is_ip_literal(const std::string& host) {
  boost::system::error_code ec;
  asio::ip::make_address(host, ec);
  return !ec;
}

bool handle_released(Shared& shared) {
  std::lock_guard lock(shared.mutex);
  return shared.handle_gone;
}

template <class Stream>
void drop_socket(Stream& stream) {
  boost::system::error_code ignored;
  beast::get_lowest_layer(stream).socket().close(ignored);
}

std::string declined_text(const ws::response_type& response) {
  std::string reason(response.reason());
  if (reason.empty()) reason = std::string(beast::http::obsolete_reason(response.result()));
  return "HTTP error: " + std::to_string(response.result_int()) + " " + reason;
}

template <class Stream>
asio::awaitable<void> read_loop(std::shared_ptr<Stream> stream, std::shared_ptr<Loop> loop, Task& task) {
  beast::flat_buffer buffer;
  for (;;) {
    auto [ec, n] = co_await stream->async_read(buffer, use_tuple);
    (void)n;
    if (ec) {
      if (loop->closing) break;
      if (ec == ws::error::closed) {
        const ws::close_reason& reason = stream->reason();
        std::optional<std::uint16_t> code;
        if (reason.code != ws::close_code::none) code = static_cast<std::uint16_t>(reason.code);
        loop->peer_ended = true;
        task.handler->on_close(code, std::string(reason.reason.data(), reason.reason.size()));
      } else if (ec == asio::error::eof || ec == ssl::error::stream_truncated) {
        loop->peer_ended = true;
        task.handler->on_close(std::nullopt, std::string());
      } else if (ec == ws::error::message_too_big) {
        loop->fail("QIM realtime message exceeds the 16 MiB limit");
      } else {
        loop->fail(ec.message());
      }
      break;
    }
    std::string text = beast::buffers_to_string(buffer.data());
    buffer.consume(buffer.size());
    if (stream->got_binary() && !utf8::is_valid(text)) {
      loop->fail("failed to decode QIM websocket binary frame as UTF-8");
      break;
    }
    task.handler->on_message(text);
    task.request_frame();
  }
  loop->reader_done = true;
  task.shared->signals->wake.cancel();
}

// Sends queued texts, pings and the close frame until the reader ends or
// the connection is closed from this side.
template <class Stream>
asio::awaitable<void> write_loop(Stream& stream, Loop& loop, Task& task) {
  Shared& shared = *task.shared;
  const auto interval = task.request.ping_interval;
  auto next_ping = interval ? Clock::now() + *interval : Clock::time_point::max();
  for (;;) {
    if (loop.reader_done) co_return;
    // Texts queued before close() still go out ahead of the close frame: an
    // acknowledgement sent just before the connection is closed is not lost.
    const bool closing = shared.close_requested.load();
    if (!closing && Clock::now() >= next_ping) {
      auto [ec] = co_await stream.async_ping(ws::ping_data(), use_tuple);
      if (ec) {
        loop.fail(ec.message());
        co_return;
      }
      next_ping += *interval;
      if (next_ping <= Clock::now()) next_ping = Clock::now() + *interval;
      continue;
    }
    std::optional<std::string> text;
    bool handle_gone = false;
    {
      std::lock_guard lock(shared.mutex);
      if (!shared.queue.empty()) {
        text = std::move(shared.queue.front());
        shared.queue.pop_front();
      }
      handle_gone = shared.handle_gone;
    }
    if (text) {
      stream.text(true);
      auto [ec, n] = co_await stream.async_write(asio::buffer(*text), use_tuple);
      (void)n;
      if (ec) {
        loop.fail(ec.message());
        co_return;
      }
      continue;
    }
    if (closing || handle_gone) break;  // every text queued before is sent
    shared.signals->wake.expires_at(next_ping);
    co_await shared.signals->wake.async_wait(use_tuple);
  }
  loop.closing = true;
  co_await stream.async_close(ws::close_reason(ws::close_code::none), use_tuple);
}

template <class Stream>
asio::awaitable<std::optional<std::string>> run_on(std::shared_ptr<Stream> stream, Task& task, const UrlParts& url,
                                                   const std::string& port) {
  Signals& signals = *task.shared->signals;
  auto resolver = std::make_shared<tcp::resolver>(signals.strand);
  auto deadline_state = std::make_shared<OpeningDeadline>();
  asio::steady_timer deadline(signals.strand);
  if (task.request.connect_timeout) {
    deadline.expires_after(*task.request.connect_timeout);
    deadline.async_wait([deadline_state, weak_stream = std::weak_ptr<Stream>(stream),
                         weak_resolver = std::weak_ptr<tcp::resolver>(resolver)](boost::system::error_code ec) {
      if (ec || deadline_state->opened) return;
      deadline_state->expired = true;
      if (auto r = weak_resolver.lock()) r->cancel();
      if (auto s = weak_stream.lock()) drop_socket(*s);
    });
  }
  const std::string timed_out = "QIM realtime websocket connect timed out";
  signals.abort_opening = [deadline_state, weak_stream = std::weak_ptr<Stream>(stream),
                           weak_resolver = std::weak_ptr<tcp::resolver>(resolver)] {
    if (deadline_state->opened) return;
    deadline_state->abandoned = true;
    if (auto r = weak_resolver.lock()) r->cancel();
    if (auto s = weak_stream.lock()) drop_socket(*s);
  };
  // Every way out of the opening stops listening for a close that would abort it.
  struct StopAborting {
    Signals& signals;
    ~StopAborting() { signals.abort_opening = nullptr; }
  } stop_aborting{signals};
  // A close that came before the task first ran needs no connection at all.
  if (task.shared->close_requested.load() || handle_released(*task.shared)) co_return std::nullopt;

  // Closing from this side while opening is a normal end, not a failure.
  auto [resolve_ec, endpoints] = co_await resolver->async_resolve(url.host, port, use_tuple);
  if (deadline_state->abandoned) co_return std::nullopt;
  if (deadline_state->expired) co_return timed_out;
  if (resolve_ec) co_return resolve_ec.message();
  auto [connect_ec, endpoint] = co_await beast::get_lowest_layer(*stream).async_connect(endpoints, use_tuple);
  (void)endpoint;
  if (deadline_state->abandoned) co_return std::nullopt;
  if (deadline_state->expired) co_return timed_out;
  if (connect_ec) co_return connect_ec.message();

  if constexpr (!std::is_same_v<Stream, ws::stream<beast::tcp_stream>>) {
    auto& tls = stream->next_layer();
    // SNI takes host names only; the certificate is checked against the host
    // (name or address) either way.
    if (!is_ip_literal(url.host) && !SSL_set_tlsext_host_name(tls.native_handle(), url.host.c_str())) {
      co_return std::string("QIM realtime TLS could not set the server name");
    }
    tls.set_verify_mode(ssl::verify_peer);
    tls.set_verify_callback(ssl::host_name_verification(url.host));
    auto [tls_ec] = co_await tls.async_handshake(ssl::stream_base::client, use_tuple);
    if (deadline_state->abandoned) co_return std::nullopt;
    if (deadline_state->expired) co_return timed_out;
    if (tls_ec) co_return tls_ec.message();
  }

  const std::string host = (url.host.find(':') != std::string::npos ? "[" + url.host + "]" : url.host) +
                           (url.port.empty() ? "" : ":" + url.port);
  ws::response_type response;
  auto [handshake_ec] = co_await stream->async_handshake(response, host, url.target, use_tuple);
  if (deadline_state->abandoned) co_return std::nullopt;
  if (deadline_state->expired) co_return timed_out;
  if (handshake_ec == ws::error::upgrade_declined) co_return declined_text(response);
  if (handshake_ec) co_return handshake_ec.message();
  deadline_state->opened = true;
  deadline.cancel();
  signals.abort_opening = nullptr;

  stream->read_message_max(kMaxRealtimeMessage);
  stream->set_option(ws::stream_base::timeout{kCloseGrace, ws::stream_base::none(), false});
  stream->control_callback([handler = task.handler](ws::frame_type kind, beast::string_view) {
    // The stream answers a ping itself before it reads on.
    if (kind == ws::frame_type::ping) {
      handler->on_heartbeat(HeartbeatKind::PingReceived);
      handler->on_heartbeat(HeartbeatKind::PongSent);
    } else if (kind == ws::frame_type::pong) {
      handler->on_heartbeat(HeartbeatKind::PongReceived);
    }
  });

  // A close that came while connecting (or a handle let go meanwhile) wins:
  // the connection never reports Open, it is closed at once.
  auto expected = RealtimeState::Connecting;
  if (handle_released(*task.shared) || task.shared->close_requested.load() ||
      !task.shared->state.compare_exchange_strong(expected, RealtimeState::Open)) {
    co_await stream->async_close(ws::close_reason(ws::close_code::none), use_tuple);
    co_return std::nullopt;
  }
  task.handler->on_state(RealtimeState::Open);
  task.request_frame();

  auto loop = std::make_shared<Loop>();
  asio::co_spawn(signals.strand, read_loop(stream, loop, task), asio::detached);
  co_await write_loop(*stream, *loop, task);

  // The reader ends on the peer's answer to our close frame, on its own
  // ending, or when the socket is dropped. After a failed send it still gets
  // the grace: the failure may come from a close the peer already sent, which
  // the reader is about to report.
  auto drop_at = Clock::now() + kCloseGrace;
  while (!loop->reader_done) {
    if (Clock::now() >= drop_at) {
      drop_socket(*stream);
      drop_at = Clock::time_point::max();
    }
    signals.wake.expires_at(drop_at);
    co_await signals.wake.async_wait(use_tuple);
  }
  co_return loop->outcome();
}

asio::awaitable<std::optional<std::string>> run_connection(Task& task) {
  if (!task.request.protocols.empty()) {
    log::debug("qim::vantrel_app::native_services",
               "QIM native websocket protocols are not yet negotiated by this backend");
  }
  const auto url = parse_url(task.request.url);
  if (!url || (url->scheme != "ws" && url->scheme != "wss")) {
    co_return std::string("QIM realtime URL is not a ws:// or wss:// URL: ") + redact_url(task.request.url);
  }
  // Callers authenticate on this channel: plain text may only stay on this machine.
  if (url->scheme == "ws" && !is_loopback_host(url->host)) {
    co_return std::string("plain ws:// is refused for hosts other than loopback: ") + redact_url(task.request.url);
  }
  const std::string port = url->port.empty() ? (url->scheme == "wss" ? "443" : "80") : url->port;
  Strand& strand = task.shared->signals->strand;
  if (url->scheme == "wss") {
    const std::shared_ptr<ssl::context> tls = task.tls->get();
    if (!tls) co_return std::string("QIM realtime TLS trust anchors could not be loaded");
    auto stream = std::make_shared<ws::stream<ssl::stream<beast::tcp_stream>>>(strand, *tls);
    co_return co_await run_on(stream, task, *url, port);
  }
  auto stream = std::make_shared<ws::stream<beast::tcp_stream>>(strand);
  co_return co_await run_on(stream, task, *url, port);
}

asio::awaitable<void> run_task(Task task) {
  std::optional<std::string> error = co_await run_connection(task);
  if (error) task.handler->on_upgrade_rejected(*error);
  {
    std::lock_guard lock(task.shared->mutex);
    task.shared->ended = true;
    task.shared->queue.clear();
  }
  task.shared->state.store(RealtimeState::Closed);
  task.handler->on_state(RealtimeState::Closed);
  task.request_frame();
}

// ---- The service -------------------------------------------------------

class BeastRealtimeService final : public RealtimeService {
 public:
  BeastRealtimeService(std::shared_ptr<NativeRuntime> runtime, std::function<void()> request_frame,
                       const RealtimeOptions& options)
      : m_runtime(std::move(runtime)),
        m_request_frame(std::move(request_frame)),
        m_tls(std::make_shared<SecureContext>(options.extra_ca_file)) {}

  Result<std::shared_ptr<RealtimeConnection>> connect(RealtimeConnectRequest request,
                                                      std::shared_ptr<RealtimeHandler> handler) override {
    if (request.ping_interval && request.ping_interval->count() <= 0) {
      fatal("QIM realtime ping interval must be positive");
    }
    auto shared = std::make_shared<Shared>();
    shared->signals = std::make_shared<Signals>(runtime_io(*m_runtime));
    handler->on_state(RealtimeState::Connecting);
    Task task{shared, std::move(request), std::move(handler), m_request_frame, m_tls};
    asio::co_spawn(shared->signals->strand, run_task(std::move(task)), asio::detached);
    return std::make_shared<Connection>(std::move(shared));
  }

 private:
  std::shared_ptr<NativeRuntime> m_runtime;
  std::function<void()> m_request_frame;
  std::shared_ptr<SecureContext> m_tls;
};

}  // namespace

std::shared_ptr<RealtimeService> make_realtime_service(std::shared_ptr<NativeRuntime> runtime,
                                                       std::function<void()> request_frame,
                                                       RealtimeOptions options) {
  if (!request_frame) request_frame = [] {};
  return std::make_shared<BeastRealtimeService>(std::move(runtime), std::move(request_frame), options);
}

}  // namespace qim::vantrel_app::native
