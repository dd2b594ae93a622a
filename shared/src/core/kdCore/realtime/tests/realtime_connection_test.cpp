/*
 * Runs the connection task against a fake notification service and checks what it opens with, how
 * long it waits between attempts and when it ends the session. Most tests call start(), then poll
 * with eventually or the service's wait functions, because the work happens on the task's own
 * thread. Exact deadlines are tested without a socket, by writing instants into the transport
 * record and calling the watchdog or the handler directly.
 */
#include <gtest/gtest.h>

#include <atomic>

#include "core/kdCore/realtime/realtime_handler.h"
#include "core/kdCore/services_silence.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/runtime_services.h"
#include "realtime_fixture.h"

namespace qim_app_shared::core::kd_core {
namespace {

using namespace std::chrono_literals;
using tavik::testing::Handshake;
namespace native = qim::vantrel_app::native;

// Takes and frees the lock within one expression, so eventually can poll it without holding up the
// connection task.
bool authenticated() { return transport_lock()->connection_status == ConnectionStatus::Authenticated; }
bool signed_out() { return client_state_lock()->user_uuid.empty(); }

TEST_F(RealtimeTest, OpensWithTheIdentityTokenAndReconnectsWithTheIssuedKey) {
  start();
  ASSERT_TRUE(m_zun->wait_for_opens(1, 30s));
  EXPECT_EQ(m_zun->opens()[0], (std::vector<std::string>{"identity_jwt", "jwt-1"}));
  ASSERT_TRUE(eventually(authenticated));
  {
    // Once a key is issued it takes the place of the identity token, which must be gone from the
    // client state.
    auto s = client_state_lock();
    EXPECT_EQ(s->zun_session_key, "issued-key");
    EXPECT_EQ(s->zun_identity_token, "");
  }
  // The key must also have reached the stored session, not only memory.
  auto stored = persisted_session_read();
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->zun_session_key, "issued-key");
  // No pong comes back within 90 seconds of the clock: the socket is given
  // up and the next one opens with the key.
  ASSERT_TRUE(m_zun->wait_for_opens(2, 30s));
  EXPECT_EQ(m_zun->opens()[1], (std::vector<std::string>{"session_key", "issued-key"}));
  ASSERT_FALSE(failures().empty());
  EXPECT_EQ(failures()[0], "Zun WebSocket heartbeat timed out");
}

TEST_F(RealtimeTest, ShuttingDownEndsTheConnectionTaskBeforeTheProcessTearsDown) {
  start();
  ASSERT_TRUE(eventually(authenticated));
  // Noted first, because a higher generation is what makes the loop in realtime_connect end.
  const auto before = generation();
  realtime_shut_down();
  // The exit path waits for every spawned task: the connection's task is one
  // of them and must end, not outlive the statics it reads.
  EXPECT_TRUE(kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
  EXPECT_GT(generation(), before);
  EXPECT_FALSE(realtime_connection_for(generation()));
  EXPECT_EQ(transport_lock()->connection_status, ConnectionStatus::Disconnected);
}

TEST_F(RealtimeTest, FailuresInARowBackOffAndAuthenticationStartsAgain) {
  attach(Socket::Unavailable);  // every attempt fails at once
  std::uint64_t g = 0;
  // The pages say offline while the connection fails, and no longer once it
  // authenticates.
  std::atomic<bool> offline_while_failing{false}, online_once_authenticated{false};
  m_on_reconnect_wait = [&](std::size_t index) {
    // The seventh wait, by which the delay has reached its limit of 30 s twice. Authenticating
    // during it must set the count of failures back.
    if (index != 6) return;
    offline_while_failing = shows_offline(client_state_lock().session());
    kd_sockets::realtime_on_authenticated(g, "k");
    online_once_authenticated = !shows_offline(client_state_lock().session());
  };
  start();
  g = generation();
  // Nine waits are needed, one for each entry of the list compared below.
  ASSERT_TRUE(eventually([&] { return reconnect_waits().size() >= 9; }));
  auto waits = reconnect_waits();
  // Failures one to five give 1, 2, 4, 8 and 16 s; the sixth would give 32 and is cut to 30, as is
  // the seventh. After the authentication in the seventh wait the row starts again at 1 and 2.
  const std::chrono::nanoseconds want[] = {1s, 2s, 4s, 8s, 16s, 30s, 30s, 1s, 2s};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(waits[i], want[i]);
  }
  EXPECT_EQ(failures()[0], "QIM runtime realtime service is unavailable");
  EXPECT_TRUE(offline_while_failing) << "the pages do not say offline while the connection fails";
  EXPECT_TRUE(online_once_authenticated) << "the pages still say offline once the connection is back";
}

// The socket opens but no reply comes, so the handshake deadline ends the attempt. No key was
// issued, and the second attempt therefore opens with the identity token again.
TEST_F(RealtimeTest, AnUnansweredHandshakeIsGivenUpAndRetried) {
  m_zun->set_handshake(Handshake::Withhold);
  start();
  ASSERT_TRUE(m_zun->wait_for_opens(2, 30s));
  ASSERT_FALSE(failures().empty());
  EXPECT_EQ(failures()[0], "Zun WebSocket authentication timed out");
  EXPECT_EQ(m_zun->opens()[1][0], "identity_jwt");
}

TEST_F(RealtimeTest, RefusedSessionsStartOneCredentialRefresh) {
  std::atomic<int> refreshes{0};
  set_credential_fetch_task([&] { ++refreshes; });
  m_zun->set_handshake(Handshake::Refuse, "Zun session is invalid or expired");
  start();
  // A refused session is not marked as a failure at once: the attempt runs until the handshake
  // deadline, and only then does the second one open.
  ASSERT_TRUE(m_zun->wait_for_opens(2, 30s));
  ASSERT_TRUE(eventually([&] { return refreshes == 1; }));
  EXPECT_EQ(refreshes, 1);
  // A refusal of the credential alone must not sign the user out.
  EXPECT_FALSE(signed_out());
}

TEST_F(RealtimeTest, EventsAreAcknowledgedAndSignOutOrdersNeverReachTheInbox) {
  start();
  // The handshake reply reaches the host too, just after authentication.
  ASSERT_TRUE(eventually([] { return authenticated() && !transport_lock()->inbox.empty(); }));
  // Empties the inbox of the handshake reply, so the next frame found there is the pushed event.
  EXPECT_EQ(realtime_take_inbox().at(0).p1, "Success");
  m_zun->push_event(R"({"eventId":"e1","apiCode":"HAPI_CreateEvent"})");
  ASSERT_TRUE(m_zun->wait_for_acks(1, 30s));
  ASSERT_TRUE(eventually([] { return !transport_lock()->inbox.empty(); }));
  auto inbox = realtime_take_inbox();
  ASSERT_EQ(inbox.size(), 1u);
  EXPECT_EQ(decode_realtime_event(inbox[0])->event_id, "e1");

  // The spaces and capitals in the action are deliberate: it is trimmed and compared without
  // regard to case.
  m_zun->push_event(
      R"({"eventId":"e2","apiCode":"AccountStateChanged","payload":{"sessionAction":" SIGN_OUT ","transition":"x"}})");
  ASSERT_TRUE(m_zun->wait_for_acks(2, 30s));
  // The order to sign out is acknowledged as well, since on_message answers an event before acting
  // on it.
  EXPECT_EQ(m_zun->acks(), (std::vector<std::string>{"e1", "e2"}));
  ASSERT_TRUE(eventually(signed_out));
  EXPECT_TRUE(realtime_take_inbox().empty());
}

TEST_F(RealtimeTest, AnEventNestedTooDeepIsRefusedAndTheConnectionCarriesOn) {
  start();
  ASSERT_TRUE(eventually([] { return authenticated() && !transport_lock()->inbox.empty(); }));
  realtime_take_inbox();
  // 200 KB: a payload of 100,000 arrays one inside the other.
  m_zun->push_event(R"({"eventId":"deep","apiCode":"HAPI_CreateEvent","payload":)" + std::string(100'000, '[') +
                    std::string(100'000, ']') + "}");
  m_zun->push_event(R"({"eventId":"e1","apiCode":"HAPI_CreateEvent","payload":{"actor":["u"]}})");
  ASSERT_TRUE(m_zun->wait_for_acks(1, 30s));
  // Both frames are awaited, as the refused one is queued too.
  ASSERT_TRUE(eventually([] { return transport_lock()->inbox.size() >= 2; }));
  const auto inbox = realtime_take_inbox();
  EXPECT_FALSE(decode_realtime_event(inbox.at(0))) << "the deep event is no event";
  EXPECT_EQ(decode_realtime_event(inbox.at(1))->event_id, "e1");
  EXPECT_EQ(m_zun->acks(), std::vector<std::string>{"e1"});
  EXPECT_EQ(m_zun->opens().size(), 1u) << "the connection stays open";
  EXPECT_TRUE(authenticated());
}

TEST_F(RealtimeTest, TheServiceEndsTheSessionByCloseCodeOrRefusedUpgrade) {
  struct Case {
    const char* name;
    std::optional<std::uint16_t> close_code;  // none: the upgrade is refused with 401
    bool ends;
  };
  const Case cases[] = {
      {"close 4001", 4001, true},
      {"close 4003", 4003, true},
      {"close 4002", 4002, false},
      {"upgrade 401", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new service for each case starts the count of opens at zero, so the second open awaited
    // below belongs to this case. Its address is set before start(), because the connection task
    // reads it when it builds the socket's address.
    m_zun = std::make_unique<tavik::testing::FakeNotificationService>();
    auto addresses = kd_sockets::service_addresses();
    addresses.notification = m_zun->base_url();
    kd_sockets::set_service_addresses(addresses);
    if (!c.close_code) m_zun->refuse_upgrades(401);
    start();
    if (c.close_code) {
      // The close is sent on an authenticated connection. A refused upgrade never gets that far,
      // so that case goes straight to waiting for the sign-out.
      ASSERT_TRUE(eventually(authenticated));
      m_zun->close_sockets(*c.close_code, "bye");
    }
    if (c.ends) {
      ASSERT_TRUE(eventually(signed_out));
      EXPECT_EQ(client_state_lock()->notice, "");  // no checkpoint: a plain local sign-out
    } else {
      // Code 4002 is only a lost socket: the client connects again and stays signed in.
      ASSERT_TRUE(m_zun->wait_for_opens(2, 30s));
      EXPECT_FALSE(signed_out());
    }
    {
      auto guard = client_state_lock();
      // Ends the session of the 4002 case, which is still signed in; the wait below then lets the
      // old task finish before the next case replaces the service it talks to.
      client_sign_out_local(guard.session());
    }
    ASSERT_TRUE(kd_sockets::wait_for_spawned_tasks(30s));
  }
}

TEST_F(RealtimeTest, TheWatchdogPicksOneFailureOnWholeSeconds) {
  struct Case {
    const char* name;
    std::optional<std::chrono::nanoseconds> waiting_for;  // since the socket opened
    std::optional<std::chrono::nanoseconds> since_pong;   // set: authenticated
    bool error_recorded;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"handshake at 19.99 s", 19'990ms, std::nullopt, false, std::nullopt},
      {"handshake at 20 s", 20s, std::nullopt, false, "Zun WebSocket authentication timed out"},
      {"opened in the future", -5s, std::nullopt, false, std::nullopt},
      {"pong 89.99 s ago", std::nullopt, 89'990ms, false, std::nullopt},
      {"pong 90 s ago", std::nullopt, 90s, false, "Zun WebSocket heartbeat timed out"},
      {"handler failure first", 25s, std::nullopt, true, "Zun WebSocket reported a failure"},
      {"nothing to wait for", std::nullopt, std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto g = generation();
    {
      // All cases share one generation and one record, so what the previous case left is cleared
      // first.
      auto t = transport_lock();
      t->last_error.reset();
      t->auth_wait_start.reset();
      t->issued_session_key.reset();
      t->last_heartbeat.reset();
      // The instant is moved back instead of the clock forward. With -5 s it lies ahead of now,
      // which counts as no elapsed time and gives no failure.
      if (c.waiting_for) t->auth_wait_start = clock() - *c.waiting_for;
      if (c.since_pong) {
        t->issued_session_key = "k";
        t->last_heartbeat = clock() - *c.since_pong;
      }
      // At 25 s the handshake would also be overdue, but the recorded error is reported first, and
      // with a general text, not the one stored here.
      if (c.error_recorded) t->last_error = "Zun did not issue a session key";
    }
    EXPECT_EQ(realtime_watchdog_check(g), c.want);
    // Another generation gets no verdict, even where this one has failed.
    EXPECT_EQ(realtime_watchdog_check(g + 1), std::nullopt);
  }
}

TEST_F(RealtimeTest, OnlyAPongPostponesTheHeartbeatDeadline) {
  const auto g = generation();
  // The handler only holds its configuration, so none is needed here.
  RealtimeHandler handler(nullptr, g);
  transport_lock()->last_heartbeat = clock() - 10s;
  handler.on_heartbeat(native::HeartbeatKind::PingReceived);
  handler.on_heartbeat(native::HeartbeatKind::PongSent);
  // Still the instant written above: neither a ping received nor a pong sent has moved it.
  EXPECT_EQ(transport_lock()->last_heartbeat, clock() - 10s);
  handler.on_heartbeat(native::HeartbeatKind::PongReceived);
  EXPECT_EQ(transport_lock()->last_heartbeat, clock());
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
