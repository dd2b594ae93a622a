#pragma once
// One account's realtime socket on the local notification service, opened
// with the key the service issues for the account, as a reconnecting window
// does: reads its frames and acknowledges events as the application does.

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tavik::testing {

class RealtimeSocket {
 public:
  RealtimeSocket(const std::string& notifications_url, const std::string& user) : m_socket(m_io) {
    namespace asio = boost::asio;
    const auto colon = notifications_url.rfind(':');
    asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(std::stoi(notifications_url.substr(colon + 1))));
    m_socket.next_layer().connect(at);
    // Bounded as each read is: services that never answer the upgrade fail
    // the test, leaving the socket unopened, instead of hanging it.
    std::optional<boost::beast::error_code> opened;
    m_socket.async_handshake("127.0.0.1", "/ws", [&](boost::beast::error_code ec) { opened = ec; });
    if (!run_bounded(opened)) {
      m_open = false;
      return;
    }
    send({{"req", "ZUNAPI_OpenWebSocket"}, {"p1", ""}, {"p2", ""}, {"p3", {"session_key", "issued-key-" + user}}});
  }

  /// The next frame's envelope, or nothing when none came within a
  /// generous bound, so that a missing frame fails the test instead of
  /// hanging it. (A receive timeout on the socket would not do: a blocking
  /// read through asio waits again whenever the receive times out.)
  std::optional<nlohmann::json> next() {
    if (!m_open) return std::nullopt;
    boost::beast::flat_buffer buffer;
    std::optional<boost::beast::error_code> result;
    m_socket.async_read(buffer, [&](boost::beast::error_code ec, std::size_t) { result = ec; });
    if (!run_bounded(result)) return std::nullopt;
    return nlohmann::json::parse(boost::beast::buffers_to_string(buffer.data()), nullptr, false);
  }

  /// The next pushed event (the handshake's answer is passed over).
  std::optional<nlohmann::json> next_event() {
    while (auto frame = next()) {
      if (frame->value("req", "") == "ZUNAPI_Event") return nlohmann::json::parse((*frame)["p3"][0].get<std::string>());
    }
    return std::nullopt;
  }

  /// Tells the service the event arrived.
  void acknowledge(const std::string& event_id) {
    send({{"req", "ZUNAPI_AckEvent"}, {"p1", ""}, {"p2", ""}, {"p3", {event_id}}});
  }

 private:
  void send(const nlohmann::json& envelope) {
    if (m_open) m_socket.write(boost::asio::buffer(envelope.dump()));
  }
  // Runs the operation that sets `done` for up to 20 s; whether it ended
  // without an error. One that did not end is cancelled, and the socket is
  // left closed: a stream cannot go on after a cancelled operation.
  bool run_bounded(std::optional<boost::beast::error_code>& done) {
    m_io.restart();
    m_io.run_for(std::chrono::seconds(20));
    if (!done) {
      boost::beast::error_code ignored;
      m_socket.next_layer().cancel(ignored);
      m_io.restart();
      m_io.run();
      m_open = false;
      return false;
    }
    return !*done;
  }

  boost::asio::io_context m_io;
  boost::beast::websocket::stream<boost::asio::ip::tcp::socket> m_socket;
  bool m_open = true;
};

}  // namespace tavik::testing
