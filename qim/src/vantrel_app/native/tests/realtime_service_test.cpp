/*
 * Runs the WebSocket client against the fake server and compares the handler calls for the ways a
 * connection can open, talk and end. connect returns a handle for sending and closing, while
 * events reach the handler from a worker thread. The recorder turns each call into a line under a
 * mutex, so a test waits for a line and then reads the list. The sequences compared start with
 * "state Connecting" and end with "state Closed", so once that last line is there the list is
 * complete.
 */
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "testing/fake_services/fake_server.h"
#include "testing/fake_tls/tls_front.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/realtime_service.h"
#include "vantrel_app/native/tests/temp_env.h"

namespace qim::vantrel_app::native {
namespace {

using namespace std::chrono_literals;
using tavik::testing::FakeServer;
using tavik::testing::WebSocketOptions;

// Writes every handler call as one line, so a test compares whole sequences.
class RecordingHandler final : public RealtimeHandler {
 public:
  void on_state(RealtimeState state) override {
    // Indexed by the enum's numeric value, so the names must stay in the order of RealtimeState.
    static const char* names[] = {"Closed", "Connecting", "Open"};
    add(std::string("state ") + names[static_cast<int>(state)]);
  }
  void on_message(const std::string& text) override {
    // Recorded before the hook runs, and add() has released the mutex by then, so the hook may
    // take long or cause further recorded calls without a deadlock.
    add("message " + text);
    if (on_message_hook) on_message_hook(text);
  }
  void on_upgrade_rejected(const std::string& message) override { add("rejected " + message); }
  void on_close(std::optional<std::uint16_t> code, const std::string& reason) override {
    // A missing code is written as "none". With an empty reason the line still ends in its blank,
    // as in "close none ".
    add("close " + (code ? std::to_string(*code) : std::string("none")) + " " + reason);
  }
  void on_heartbeat(HeartbeatKind kind) override {
    // These names must likewise stay in the order of HeartbeatKind.
    static const char* names[] = {"PingReceived", "PongSent", "PongReceived"};
    add(std::string("heartbeat ") + names[static_cast<int>(kind)]);
  }

  /// Runs on the connection's worker after a message is recorded.
  std::function<void(const std::string&)> on_message_hook;

  // Searches all lines so far, so one recorded before the call is not missed. For the same reason
  // it cannot wait for a second "state Open"; a test that connects again installs a new recorder
  // first. Returns false when the time runs out.
  bool wait_for(const std::string& line, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return std::find(m_lines.begin(), m_lines.end(), line) != m_lines.end(); });
  }
  // Returns a copy, so the test can read it without the lock while the worker goes on adding
  // lines.
  std::vector<std::string> lines() {
    std::lock_guard lock(m_mutex);
    return m_lines;
  }
  // The lines without heartbeats, whose number depends on timing.
  std::vector<std::string> events() {
    std::vector<std::string> out;
    for (auto& l : lines()) {
      if (!l.starts_with("heartbeat")) out.push_back(l);
    }
    return out;
  }

 private:
  void add(std::string line) {
    std::lock_guard lock(m_mutex);
    m_lines.push_back(std::move(line));
    m_changed.notify_all();
  }
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_lines;
};

using Lines = std::vector<std::string>;

class RealtimeServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { m_fake.websocket("/realtime"); }

  // An address that is refused still yields a handle: the rejection arrives through the handler,
  // not through this result. The caller must keep the handle, since dropping it closes the
  // connection.
  std::shared_ptr<RealtimeConnection> connect(RealtimeConnectRequest request) {
    auto connection = m_service->connect(std::move(request), m_handler);
    EXPECT_TRUE(connection);
    return connection ? *connection : nullptr;
  }

  // The client may see the handshake finish before the fake has registered
  // the connection it pushes frames to.
  void wait_until_open(std::size_t fake_connections) {
    ASSERT_TRUE(m_handler->wait_for("state Open"));
    // The count covers all connections of the test so far, closed ones included, so a test that
    // connects repeatedly passes 1, 2, 3 and so on.
    ASSERT_TRUE(m_fake.wait_for_ws_connections(fake_connections, 10s));
  }
  // Frame demand follows a handler call, so it may lag the recorded line.
  bool wait_for_frames(int count) {
    // The counter gives no signal to wait on, so it is polled until a deadline. At least `count`
    // is enough; a higher number also passes.
    const auto give_up = std::chrono::steady_clock::now() + 10s;
    while (m_frames->load() < count) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  FakeServer m_fake;
  // Shared with the service: connections still ending after the test (when
  // the fake goes away) may raise frame demand after the fixture is gone.
  std::shared_ptr<std::atomic<int>> m_frames = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<RealtimeService> m_service =
      make_realtime_service(native_runtime(), [frames = m_frames] { ++*frames; });
  std::shared_ptr<RecordingHandler> m_handler = std::make_shared<RecordingHandler>();
};

TEST_F(RealtimeServiceTest, ExchangesTextsAndReportsThePeersClose) {
  auto connection = connect({.url = m_fake.ws_url("/realtime"), .protocols = {"v1"}, .connect_timeout = 10s});
  // Queued while connecting; sent once open.
  ASSERT_TRUE(connection->send_text("early"));
  ASSERT_TRUE(m_handler->wait_for("state Open"));
  EXPECT_EQ(connection->state(), RealtimeState::Open);
  // Waiting on the server's side proves that the text queued during the opening was really sent
  // and not just accepted.
  EXPECT_EQ(m_fake.ws_next_received(10s), "early");
  EXPECT_EQ(m_fake.last_ws_upgrade()->header("sec-websocket-protocol"), "") << "protocols are not negotiated";
  ASSERT_TRUE(connection->send_text("{\"ack\":1}"));
  EXPECT_EQ(m_fake.ws_next_received(10s), "{\"ack\":1}");

  m_fake.ws_push_text("hello");
  m_fake.ws_push_binary("binary but UTF-8 \xC3\xA9");
  ASSERT_TRUE(m_handler->wait_for("message binary but UTF-8 \xC3\xA9"));
  // 4003 lies in the range that the WebSocket protocol leaves to applications (4000 to 4999), and
  // it must reach the handler unchanged together with its reason.
  m_fake.ws_close(4003, "session revoked");
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  // A binary frame that holds valid UTF-8 is delivered like a text, so the handler cannot tell the
  // two apart.
  EXPECT_EQ(m_handler->events(), (Lines{"state Connecting", "state Open", "message hello",
                                        "message binary but UTF-8 \xC3\xA9", "close 4003 session revoked",
                                        "state Closed"}));
  EXPECT_EQ(connection->state(), RealtimeState::Closed);
  EXPECT_TRUE(wait_for_frames(4));  // Open, two messages, Closed

  // Once the connection is closed, sending fails at once and says so, so a caller does not believe
  // the text is on its way.
  auto late = connection->send_text("too late");
  ASSERT_FALSE(late);
  EXPECT_EQ(late.error().message, "QIM realtime connection send queue is closed");
}

TEST_F(RealtimeServiceTest, ThePeersCloseWinsOverTextsStillBeingSent) {
  // The client is busy sending when the peer closes: the writes that fail
  // because of that close must not turn it into an error or hide its code.
  for (int round = 0; round < 5; ++round) {
    SCOPED_TRACE(round);
    // A new recorder for each round, because the whole sequence is compared and lines from the
    // round before would spoil it.
    m_handler = std::make_shared<RecordingHandler>();
    auto connection = connect({.url = m_fake.ws_url("/realtime")});
    wait_until_open(static_cast<std::size_t>(round) + 1);
    // Weak, because the hook belongs to the handler that the connection reports to. An owning
    // pointer here could tie the two into a cycle and keep the connection alive.
    std::weak_ptr<RealtimeConnection> weak = connection;
    // Set before the push below, because the worker reads the hook when that message arrives. It
    // then queues 200 texts of 4,096 bytes, 819,200 bytes in all, so there is plenty left to write
    // when the close comes in.
    m_handler->on_message_hook = [weak](const std::string&) {
      if (auto c = weak.lock()) {
        // Sends fail once the peer has closed; the test counts what arrives.
        for (int i = 0; i < 200; ++i) ignore_result(c->send_text(std::string(4096, 'a')));
      }
    };
    // The message and the close are pushed back to back, so the close is already on its way while
    // the hook is sending.
    m_fake.ws_push_text("bye");
    m_fake.ws_close(4003, "revoked");
    ASSERT_TRUE(m_handler->wait_for("state Closed"));
    EXPECT_EQ(m_handler->events(),
              (Lines{"state Connecting", "state Open", "message bye", "close 4003 revoked", "state Closed"}));
  }
}

TEST_F(RealtimeServiceTest, FailedOpeningsReportOneRejectionThenClosed) {
  m_fake.websocket("/locked", WebSocketOptions{.reject_status = 401});
  m_fake.websocket("/stalled", WebSocketOptions{.upgrade_delay = 5s});
  struct Case {
    std::string url;
    std::string rejection;
    // Rows that do not set a time get one that should not run out. The stalled row uses 300 ms,
    // well below the 5 s for which the server holds back its upgrade.
    std::chrono::milliseconds timeout = 10s;
  };
  const Case cases[] = {
      {m_fake.ws_url("/locked"), "rejected HTTP error: 401 Unauthorized"},
      {m_fake.ws_url("/stalled"), "rejected QIM realtime websocket connect timed out", 300ms},
      {"ws://example.com/realtime?token=abc",
       "rejected plain ws:// is refused for hosts other than loopback: ws://example.com/realtime"},
      {"https://127.0.0.1/realtime", "rejected QIM realtime URL is not a ws:// or wss:// URL: https://127.0.0.1/realtime"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    m_handler = std::make_shared<RecordingHandler>();
    auto connection = connect({.url = c.url, .connect_timeout = c.timeout});
    ASSERT_TRUE(m_handler->wait_for("state Closed"));
    // All lines are compared, heartbeats included, since an opening that failed has none to
    // report.
    EXPECT_EQ(m_handler->lines(), (Lines{"state Connecting", c.rejection, "state Closed"}));
    EXPECT_EQ(connection->state(), RealtimeState::Closed);
  }
}

TEST_F(RealtimeServiceTest, ClosingFromThisSideEndsWithoutPeerCloseOrError) {
  struct Case {
    const char* name;
    bool drop_handle;
  };
  for (const Case c : {Case{"close()", false}, Case{"dropping the handle", true}}) {
    SCOPED_TRACE(c.name);
    m_handler = std::make_shared<RecordingHandler>();
    auto connection = connect({.url = m_fake.ws_url("/realtime")});
    ASSERT_TRUE(m_handler->wait_for("state Open"));
    ASSERT_TRUE(connection->send_text("last words"));
    if (c.drop_handle) {
      connection.reset();
    } else {
      connection->close();
      // The state changes as soon as close() returns; the handler may hear of it later, which is
      // why the test still waits below.
      EXPECT_EQ(connection->state(), RealtimeState::Closed);
    }
    ASSERT_TRUE(m_handler->wait_for("state Closed"));
    // There is no "close" line: on_close reports the peer's close, and an end chosen on this side
    // shows only in the state.
    EXPECT_EQ(m_handler->events(), (Lines{"state Connecting", "state Open", "state Closed"}));
  }
  // One connection for each of the two passes: the server must see them end as well, not only the
  // handler.
  EXPECT_TRUE(m_fake.wait_for_ws_ended(2, 10s));
}

TEST_F(RealtimeServiceTest, CloseWhileConnectingNeverReportsOpen) {
  // The server holds back its answer for half a second, which leaves time to close during the
  // opening.
  m_fake.websocket("/slow", WebSocketOptions{.upgrade_delay = 500ms});
  auto connection = connect({.url = m_fake.ws_url("/slow")});
  ASSERT_TRUE(connection->send_text("dropped with the opening"));
  connection->close();
  EXPECT_EQ(connection->state(), RealtimeState::Closed);
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  EXPECT_EQ(m_handler->lines(), (Lines{"state Connecting", "state Closed"}));
  EXPECT_EQ(connection->state(), RealtimeState::Closed);
  // The text was accepted while connecting, but it is discarded together with the opening; nullopt
  // means that nothing arrived within 100 ms.
  EXPECT_EQ(m_fake.ws_next_received(100ms), std::nullopt);

  // Letting go of the handle while connecting does the same.
  m_handler = std::make_shared<RecordingHandler>();
  // The returned handle is a temporary that is reset at once, so the connection loses its owner
  // right after it was asked for.
  connect({.url = m_fake.ws_url("/slow")}).reset();
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  EXPECT_EQ(m_handler->lines(), (Lines{"state Connecting", "state Closed"}));
}

TEST_F(RealtimeServiceTest, ClosingAbandonsAnOpeningThePeerNeverAnswers) {
  // Without a connect time-out nothing else would ever end these tasks.
  m_fake.websocket("/silent", WebSocketOptions{.upgrade_delay = std::chrono::hours(1)});
  // Counts up over both passes, because the fake's number still includes the request of the first
  // one.
  std::size_t upgrades = 0;
  for (const bool drop_handle : {false, true}) {
    SCOPED_TRACE(drop_handle ? "dropping the handle" : "close()");
    m_handler = std::make_shared<RecordingHandler>();
    auto connection = connect({.url = m_fake.ws_url("/silent")});
    // Waits until the upgrade request has reached the server, so the close meets an opening that
    // is really waiting for its answer and not one that has yet to begin.
    ASSERT_TRUE(m_fake.wait_for_ws_upgrade_requests(++upgrades, 10s));
    if (drop_handle) connection.reset();
    else connection->close();
    ASSERT_TRUE(m_handler->wait_for("state Closed"));
    EXPECT_EQ(m_handler->lines(), (Lines{"state Connecting", "state Closed"}));
  }
}

TEST_F(RealtimeServiceTest, AnUnverifiablePeerIsRefused) {
  tavik::testing::TlsFront tls(m_fake.port(), tavik::testing::self_signed_leaf("localhost"));
  auto connection = connect({.url = "wss://127.0.0.1:" + std::to_string(tls.port()) + "/realtime", .connect_timeout = 10s});
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  const auto lines = m_handler->lines();
  // Connecting, one rejection, Closed. The size is asserted because the next lines read the middle
  // entry.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[1].starts_with("rejected ")) << lines[1];
  EXPECT_NE(lines[1].find("certificate verify failed"), std::string::npos) << lines[1];
  EXPECT_EQ(tls.handshakes_completed(), 0u);
}

TEST_F(RealtimeServiceTest, AVerifiedPeerIsReachedOnlyUnderItsOwnName) {
  tavik::testing::TestCertificateAuthority ca;
  tavik::testing::TlsFront tls(m_fake.port(), ca.issue("localhost", false));
  // This service gets no frame callback: nullptr is passed where the fixture hands over its
  // counter.
  auto trusting = make_realtime_service(native_runtime(), nullptr, {.extra_ca_file = ca.ca_file().string()});
  const std::string port = std::to_string(tls.port());

  // Called on the service directly, because the fixture's helper connects through m_service, which
  // lacks the extra CA.
  auto connection = trusting->connect({.url = "wss://localhost:" + port + "/realtime", .connect_timeout = 10s}, m_handler);
  ASSERT_TRUE(connection);
  ASSERT_TRUE(m_handler->wait_for("state Open"));
  ASSERT_TRUE((*connection)->send_text("over tls"));
  EXPECT_EQ(m_fake.ws_next_received(10s), "over tls");
  (*connection)->close();
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  EXPECT_EQ(m_handler->events(), (Lines{"state Connecting", "state Open", "state Closed"}));

  // The same trusted certificate does not name 127.0.0.1; an unloadable
  // trust file fails rather than trusting something else.
  auto unloadable = make_realtime_service(native_runtime(), nullptr, {.extra_ca_file = "/nonexistent/ca.pem"});
  struct Case {
    // Not owning: both services are locals of the test and outlive the table and the loop.
    RealtimeService* service;
    std::string url;
    std::string want;  // part of the rejection
  };
  const Case cases[] = {
      {trusting.get(), "wss://127.0.0.1:" + port + "/realtime", "certificate verify failed"},
      {unloadable.get(), "wss://localhost:" + port + "/realtime", "QIM realtime TLS trust anchors could not be loaded"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    m_handler = std::make_shared<RecordingHandler>();
    // The handle is kept for the whole pass. Dropping it would close the connection from this
    // side, and the expected rejection might then not be reported.
    auto refused = c.service->connect({.url = c.url, .connect_timeout = 10s}, m_handler);
    ASSERT_TRUE(m_handler->wait_for("state Closed"));
    const auto lines = m_handler->lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[1].find(c.want), std::string::npos) << lines[1];
  }
}

// Trust comes from the system and the anchors the code hands over, never from
// variables anyone starting the process can set.
TEST_F(RealtimeServiceTest, TrustAnchorsNamedByTheEnvironmentAreIgnored) {
  tavik::testing::TestCertificateAuthority ca;
  tavik::testing::TlsFront tls(m_fake.port(), ca.issue("localhost", false));
  testing::TempDir empty;
  testing::EnvOverride env;
  // This file would make the front's certificate valid, so a completed handshake would show that
  // the variable had been read. It is set before the service is made, so reading it at creation
  // would be noticed too.
  env.set("SSL_CERT_FILE", ca.ca_file().string());
  env.set("SSL_CERT_DIR", empty.path().string());
  auto service = make_realtime_service(native_runtime(), nullptr, {});
  auto refused = service->connect(
      {.url = "wss://localhost:" + std::to_string(tls.port()) + "/realtime", .connect_timeout = 10s}, m_handler);
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  const auto lines = m_handler->lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[1].find("certificate verify failed"), std::string::npos) << lines[1];
  EXPECT_EQ(tls.handshakes_completed(), 0u);
}

TEST_F(RealtimeServiceTest, PingsFlowBothWays) {
  auto connection = connect({.url = m_fake.ws_url("/realtime"), .ping_interval = 50ms});
  ASSERT_TRUE(m_handler->wait_for("state Open"));
  // Our pings go out with the interval, and the peer's pongs come back.
  EXPECT_TRUE(m_fake.wait_for_ws_pings(2, 10s));
  // The client's own pings carry no payload.
  for (const auto& payload : m_fake.ws_ping_payloads()) EXPECT_EQ(payload, "");
  EXPECT_TRUE(m_handler->wait_for("heartbeat PongReceived"));
  // The peer's ping is answered.
  m_fake.ws_ping("are you there");
  EXPECT_TRUE(m_fake.wait_for_ws_pongs(1, 10s));
  ASSERT_TRUE(m_handler->wait_for("heartbeat PongSent"));
  const auto lines = m_handler->lines();
  // Finds the first ping from the peer. Its pong must be the very next line, with no heartbeat
  // from the client's own pings between them.
  const auto received = std::find(lines.begin(), lines.end(), "heartbeat PingReceived");
  ASSERT_NE(received, lines.end());
  EXPECT_EQ(*std::next(received), "heartbeat PongSent");

  // Without an interval nothing is pinged, and with one the first ping waits
  // a whole interval after opening rather than going out at once.
  connection->close();
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  // Taken after the first connection has closed, so its 50 ms pings do not add to the number the
  // next two connections are compared with.
  const auto pings = m_fake.ws_pings_received();
  // No interval at all, then one of an hour, far longer than the test runs; neither may add a
  // ping.
  for (const auto interval : {std::optional<std::chrono::nanoseconds>(), std::optional<std::chrono::nanoseconds>(1h)}) {
    m_handler = std::make_shared<RecordingHandler>();
    auto quiet = connect({.url = m_fake.ws_url("/realtime"), .ping_interval = interval});
    ASSERT_TRUE(m_handler->wait_for("state Open"));
    // The text serves as a marker: a ping sent at opening would travel ahead of it on the same
    // stream, so once "sync" has arrived the count below would include it.
    ASSERT_TRUE(quiet->send_text("sync"));
    EXPECT_EQ(m_fake.ws_next_received(10s), "sync");
    EXPECT_EQ(m_fake.ws_pings_received(), pings);
    quiet->close();
    ASSERT_TRUE(m_handler->wait_for("state Closed"));
  }
}

TEST_F(RealtimeServiceTest, BadFramesAndLostStreamsEndTheConnection) {
  auto connection = connect({.url = m_fake.ws_url("/realtime")});
  wait_until_open(1);
  // The bytes 0xff and 0xfe occur nowhere in valid UTF-8, so the frame cannot be handed over as
  // text.
  m_fake.ws_push_binary("\xff\xfe not text");
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  // on_upgrade_rejected also carries errors that end an open connection, so a handler must not
  // conclude from it that the opening failed.
  EXPECT_EQ(m_handler->events(), (Lines{"state Connecting", "state Open",
                                        "rejected failed to decode QIM websocket binary frame as UTF-8",
                                        "state Closed"}));

  m_handler = std::make_shared<RecordingHandler>();
  auto second = connect({.url = m_fake.ws_url("/realtime")});
  wait_until_open(2);
  m_fake.ws_drop();
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  // The stream ended without a close frame, so there is neither a code nor a reason, and the loss
  // is still reported through on_close and not as a rejection.
  EXPECT_EQ(m_handler->events(), (Lines{"state Connecting", "state Open", "close none ", "state Closed"}));

  m_handler = std::make_shared<RecordingHandler>();
  auto third = connect({.url = m_fake.ws_url("/realtime")});
  wait_until_open(3);
  // One byte above the limit is the smallest message that has to end the connection.
  m_fake.ws_push_text(std::string(kMaxRealtimeMessage + 1, 'x'));
  ASSERT_TRUE(m_handler->wait_for("state Closed"));
  EXPECT_EQ(m_handler->events(), (Lines{"state Connecting", "state Open",
                                        "rejected QIM realtime message exceeds the 16 MiB limit", "state Closed"}));
}

}  // namespace
}  // namespace qim::vantrel_app::native
