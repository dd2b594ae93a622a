/*
 * Drives a live FakeServer over loopback, with HTTP going through post() and WebSocket through a
 * blocking Beast client, and compares what the client saw with what the server recorded. Each test
 * builds its own server and asks it for its port or base URL, so the tests share no state. The
 * client calls block the test thread while the server answers. The waits on the server's side take
 * a two-second limit.
 */
#include "testing/fake_services/fake_server.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <gtest/gtest.h>

#include "testing/fake_services/tests/curl_post.h"

namespace tavik::testing {
namespace {

using namespace std::chrono_literals;

TEST(FakeServer, RecordsPostsAndAnswersPerOperation) {
  FakeServer server;
  // The body is spliced in unquoted, so the posted object comes back nested as JSON rather than as
  // a string.
  server.route_operation("HAPI_ListCalendars", [](const HttpRequestRecord& r) {
    return HttpReply::json("{\"echo\":" + r.body + "}");
  });
  server.route("/api/other/Exact", [](const HttpRequestRecord&) { return HttpReply::json("exact"); });

  // The operation is found under a path that was never registered, and the query string does not
  // hide it. Below, `path` has lost the "?x=1" that `target` keeps.
  auto a = post(server.base_url() + "/api/horlane/HAPI_ListCalendars?x=1", "{\"req\":\"HAPI_ListCalendars\"}");
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.body, "{\"echo\":{\"req\":\"HAPI_ListCalendars\"}}");
  EXPECT_EQ(post(server.base_url() + "/api/other/Exact", "{}").body, "exact");
  EXPECT_EQ(post(server.base_url() + "/api/nowhere", "{}").status, 404);

  auto seen = server.requests("HAPI_ListCalendars");
  // ASSERT, because seen[0] on an empty vector would be undefined behaviour.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].path, "/api/horlane/HAPI_ListCalendars");
  EXPECT_EQ(seen[0].target, "/api/horlane/HAPI_ListCalendars?x=1");
  EXPECT_EQ(seen[0].header("content-type"), "application/json");
  // The operation, the exact route and the 404 make three: a request without a route is recorded
  // too.
  EXPECT_EQ(server.request_count(), 3u);
}

TEST(FakeServer, MisbehavesOnRequest) {
  FakeServer server;
  // Counts handler runs, which tells a fault that replaces the handler from one that follows it.
  int applied = 0;
  server.route_operation("Op", [&](const HttpRequestRecord&) {
    ++applied;
    return HttpReply::json("{}");
  });

  server.set_behaviour("Op", RouteBehaviour{.status = 503});
  EXPECT_EQ(post(server.base_url() + "/api/Op", "{}").status, 503);
  EXPECT_EQ(applied, 0);

  server.set_behaviour("Op", RouteBehaviour{.drop_connection = true});
  EXPECT_EQ(post(server.base_url() + "/api/Op", "{}").code, CURLE_GOT_NOTHING);

  // The client sees the same CURLE_GOT_NOTHING as for the drop before; only `applied`, going from
  // 0 to 1, shows that the handler ran this time.
  server.set_behaviour("Op", RouteBehaviour{.drop_after_handler = true});
  EXPECT_EQ(post(server.base_url() + "/api/Op", "{}").code, CURLE_GOT_NOTHING);
  EXPECT_EQ(applied, 1);

  // The client gives up after 200 ms, well inside the 2000 ms delay, so there is a curl code to
  // check but no status.
  server.set_behaviour("Op", RouteBehaviour{.delay = 2000ms});
  EXPECT_EQ(post(server.base_url() + "/api/Op", "{}", 200).code, CURLE_OPERATION_TIMEDOUT);

  server.clear_behaviour("Op");
  EXPECT_EQ(post(server.base_url() + "/api/Op", "{}").status, 200);
  // 503, two drops, a timeout and a plain 200: all five count, answered or not.
  EXPECT_EQ(server.request_count("Op"), 5u);
}

namespace beast = boost::beast;
namespace asio = boost::asio;

TEST(FakeServer, ExchangesWebSocketFrames) {
  FakeServer server;
  server.websocket("/ws");
  server.websocket("/locked", WebSocketOptions{.reject_status = 401});

  asio::io_context io;
  asio::ip::tcp::resolver resolver(io);
  beast::websocket::stream<asio::ip::tcp::socket> client(io);
  asio::connect(client.next_layer(), resolver.resolve("127.0.0.1", std::to_string(server.port())));
  client.handshake("127.0.0.1", "/ws");
  // ASSERT stops the test before the next line dereferences the recorded upgrade.
  ASSERT_TRUE(server.wait_for_ws_connections(1, 2s));
  EXPECT_EQ(server.last_ws_upgrade()->path, "/ws");

  client.write(asio::buffer(std::string("hello server")));
  EXPECT_EQ(server.ws_next_received(2s), "hello server");

  server.ws_push_text("hello client");
  beast::flat_buffer buffer;
  client.read(buffer);
  EXPECT_EQ(beast::buffers_to_string(buffer.data()), "hello client");

  server.ws_close(4003, "bye");
  // read() appends to the buffer, so the previous message is consumed first.
  buffer.consume(buffer.size());
  beast::error_code ec;
  // The close frame surfaces as an error from read(); the overload without `ec` would throw.
  client.read(buffer, ec);
  EXPECT_EQ(ec, beast::websocket::error::closed);
  EXPECT_EQ(client.reason().code, 4003);
  EXPECT_EQ(std::string(client.reason().reason.c_str()), "bye");

  beast::websocket::stream<asio::ip::tcp::socket> refused(io);
  asio::connect(refused.next_layer(), resolver.resolve("127.0.0.1", std::to_string(server.port())));
  beast::websocket::response_type res;
  // Passing `res` keeps the HTTP answer to a refused upgrade, so the 401 can be read.
  refused.handshake(res, "127.0.0.1", "/locked", ec);
  EXPECT_TRUE(ec);
  EXPECT_EQ(res.result_int(), 401u);
}

TEST(FakeServer, RouteHandlersMayPushWebSocketFrames) {
  FakeServer server;
  server.websocket("/ws");
  // The push happens inside a running handler. If it blocked on that handler, post() would time
  // out and leave status at 0.
  server.route("/api/notify", [&](const HttpRequestRecord& r) {
    server.ws_push_text("notified " + r.body);
    return HttpReply::json("{}");
  });
  asio::io_context io;
  beast::websocket::stream<asio::ip::tcp::socket> client(io);
  client.next_layer().connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), server.port()));
  client.handshake("127.0.0.1", "/ws");
  ASSERT_TRUE(server.wait_for_ws_connections(1, 2s));
  ASSERT_EQ(post(server.base_url() + "/api/notify", "1").status, 200);
  beast::flat_buffer buffer;
  client.read(buffer);
  EXPECT_EQ(beast::buffers_to_string(buffer.data()), "notified 1");
}

TEST(FakeServer, LetsGoOfItsPortAndConnectionsWhenDestroyed) {
  // The clients are declared outside the block so that they outlive the server and can watch it
  // go.
  asio::io_context io;
  asio::ip::tcp::socket http_client(io);
  beast::websocket::stream<asio::ip::tcp::socket> ws_client(io);
  std::uint16_t port = 0;
  {
    FakeServer server;
    server.websocket("/ws");
    port = server.port();
    const asio::ip::tcp::endpoint at(asio::ip::make_address("127.0.0.1"), port);
    ws_client.next_layer().connect(at);
    ws_client.handshake("127.0.0.1", "/ws");
    ASSERT_TRUE(server.wait_for_ws_connections(1, 2s));
    http_client.connect(at);  // idle keep-alive connection, no request yet
  }
  // Both connections end rather than stay open to a server that no longer runs;
  // a read would otherwise block for ever.
  beast::error_code ec;
  beast::flat_buffer buffer;
  ws_client.read(buffer, ec);
  // Which error it is does not matter here, only that the read ends.
  EXPECT_TRUE(ec);
  char byte = 0;
  http_client.read_some(asio::buffer(&byte, 1), ec);
  EXPECT_TRUE(ec);
  // And the port no longer accepts.
  asio::ip::tcp::socket late(io);
  late.connect(asio::ip::tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
  EXPECT_EQ(ec, asio::error::connection_refused);
}

}  // namespace
}  // namespace tavik::testing
