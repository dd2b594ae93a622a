/*
 * Checks the signed-in state the client shares: how operations take turns, how a generation number
 * voids the results of older work, and what commits, rejected sessions and sign-outs leave in
 * memory and in storage. Tests reach that state through client_state_lock, whose guard also gives
 * the session that sign-out and activation calls take. The realtime tests add a second locked
 * state for the connection, with injected callbacks that count connects and credential fetches.
 * Some work runs on other threads, so several tests wait or poll before they compare.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include "core/kdCore/account_state.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/sign_in_operation.h"
#include "core/kdCore/transport_context.h"
#include "testing/client_fixtures/client_fixture.h"

namespace qim_app_shared::core::kd_core {
namespace {

using namespace std::chrono_literals;
using SessionState = tavik::testing::ClientServicesTest;

// The lock is held for this one expression only, which lets a test poll the value while other
// threads change it. Code that already holds a guard reads the field through that guard instead.
std::uint64_t generation() { return client_state_lock()->sign_in_generation; }
bool in_flight() { return client_state_lock()->in_flight; }

TEST_F(SessionState, OperationsRunOneAtATime) {
  auto first = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(first);
  EXPECT_TRUE(in_flight());
  std::atomic<bool> second_started{false};
  auto second = std::async(std::launch::async, [&] {
    auto op = auth_operation_begin(NewSignIn::No);
    second_started = true;
    // Only the outcome leaves the lambda. The operation itself ends here, so it does not outlive
    // the thread that began it.
    return bool(op);
  });
  // A timeout shows that the second call is waiting and was not refused. It can go on only once
  // the first operation is destroyed in the block below.
  EXPECT_EQ(second.wait_for(100ms), std::future_status::timeout);
  EXPECT_FALSE(second_started);
  { auto done = std::move(*first); }
  EXPECT_TRUE(second.get());
}

TEST_F(SessionState, AnOlderOperationWaitingForTheLockIsCancelledByANewSignIn) {
  // Held so that both later calls have to queue behind it. Without it the older call would simply
  // succeed before the new sign-in came.
  auto holder = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(holder);
  auto older = std::async(std::launch::async, [] {
    auto op = auth_operation_begin(NewSignIn::No);
    return op ? std::string() : op.error().message;
  });
  // The older operation must be queued on the lock before the new sign-in.
  std::this_thread::sleep_for(200ms);
  // Read only after the older call has queued, so a later change of the number can come only from
  // the new sign-in.
  auto before = generation();
  auto newer = std::async(std::launch::async, [] {
    // A new sign-in raises the generation before its turn comes: the loop below sees the change
    // while the holder still has the lock. That is what voids the older call, whichever of the two
    // gets the lock first.
    auto op = auth_operation_begin(NewSignIn::Yes);
    EXPECT_TRUE(op);
    // Hold until the older one has been refused.
    std::this_thread::sleep_for(100ms);
    return op ? op->generation() : 0;
  });
  while (generation() == before) std::this_thread::sleep_for(1ms);
  { auto done = std::move(*holder); }
  EXPECT_EQ(older.get(), kSignInChanged);
  newer.get();
}

TEST_F(SessionState, StaleOperationsCannotWrite) {
  sign_in("u", "t");
  auto op = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(op);
  // The snapshot is a copy and the guard goes at the end of the statement, so the check on the
  // next line runs without this thread holding the lock.
  SessionSnapshot snap = session_snapshot(client_state_lock().session());
  EXPECT_TRUE(auth_check_operation_current(*op, snap));
  SessionSnapshot other = snap;
  // The generation still matches here. Another user alone is enough for the check to refuse.
  other.user_uuid = "someone-else";
  EXPECT_EQ(auth_check_operation_current(*op, other).error().message, kSignInChanged);
  EXPECT_EQ(session_snapshot_for_operation(*op).error().message, "Sign in to resume your account");

  auth_set_notice(*op, "hello");
  EXPECT_EQ(client_state_lock()->notice, "hello");
  auth_set_notice(*op, "");
  EXPECT_EQ(client_state_lock()->notice, "");

  {
    auto guard = client_state_lock();
    // Signing out raises the generation, so the operation begun above is stale from here on.
    client_sign_out_local(guard.session());
  }
  Checkpoint c;
  c.email = "x";
  EXPECT_EQ(session_commit(*op, c, std::nullopt).error().message, kSignInChanged);
  EXPECT_TRUE(client_state_changed());
  EXPECT_FALSE(client_state_lock()->checkpoint);
  // A newer operation owns in_flight; finishing the stale one leaves it.
  client_state_lock()->in_flight = true;
  { auto done = std::move(*op); }
  EXPECT_TRUE(in_flight());
}

// Guards live in blocks of their own, so that no lock is held when session_commit changes the same
// state. The first commit is of an active account, the second of a pending one, and the third
// meets failing storage.
TEST_F(SessionState, CommitWritesCheckpointAndSessionAndPicksTheLoginIdentifier) {
  sign_in("u", "t");
  auto op = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(op);
  Checkpoint c;
  c.email = "mail@example.org";
  c.user_uuid = "u";
  c.refresh_token = "r1";
  c.account_state = "active";
  ASSERT_TRUE(session_commit(*op, c, std::string("jwt")));
  {
    auto guard = client_state_lock();
    // No login identifier was given, so the email stands in for it. Once one is set, as "handle"
    // is below, it takes precedence.
    EXPECT_EQ(guard->primary_login_identifier, "mail@example.org");
    EXPECT_EQ(guard->identity_token, "jwt");
    EXPECT_EQ(guard->identity_refresh_token, "r1");
  }
  EXPECT_TRUE(std::filesystem::exists(m_storage->path_of(kSessionKey)));
  EXPECT_TRUE(std::filesystem::exists(m_storage->path_of(kCheckpointKey)));

  c.login_identifier = "handle";
  c.account_state = "pending_public_identity";
  ASSERT_TRUE(session_commit(*op, c, std::nullopt));
  {
    auto guard = client_state_lock();
    EXPECT_EQ(guard->primary_login_identifier, "handle");
    // The second commit passed no identity token, which keeps the earlier one and does not clear
    // it.
    EXPECT_EQ(guard->identity_token, "jwt");
    EXPECT_EQ(guard->session_token, "");
    EXPECT_EQ(guard->session_stage, SessionStage::ServicesReconnect);
  }
  // A pending account has no usable service session, so the stored one is removed along with the
  // token in memory.
  EXPECT_FALSE(std::filesystem::exists(m_storage->path_of(kSessionKey)));

  m_storage->fail_writes = true;
  auto failed = session_commit(*op, c, std::nullopt);
  ASSERT_FALSE(failed);
  auto guard = client_state_lock();
  // The failure is both returned and kept in the state with a notice, so the unsaved progress is
  // still known after the operation has ended.
  EXPECT_TRUE(guard->checkpoint_unsaved);
  EXPECT_EQ(guard->notice, "Could not save sign-in progress. Retry before leaving the app.");
}

TEST_F(SessionState, EnsureCheckpointBuildsAReadyOneOnce) {
  sign_in("u", "t");
  client_state_lock()->identity_refresh_token = "r";
  auto op = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(ensure_checkpoint(*op));
  // A copy, so the lock is free again before the checkpoint is changed and ensure_checkpoint is
  // called a second time.
  auto c = client_state_lock()->checkpoint;
  ASSERT_TRUE(c);
  EXPECT_EQ(c->progress, CheckpointProgress::Ready);
  EXPECT_EQ(c->email, "person@example.org");
  EXPECT_EQ(c->refresh_token, "r");
  // A mark that a rebuilt checkpoint would lose. Finding it after the second call proves that an
  // existing checkpoint is left alone.
  client_state_lock()->checkpoint->first_name = "kept";
  ASSERT_TRUE(ensure_checkpoint(*op));
  EXPECT_EQ(client_state_lock()->checkpoint->first_name, "kept");
}

TEST_F(SessionState, RejectedSessionsActOnlyOnTheSignedInCredentials) {
  struct Case {
    const char* name;
    bool checkpoint;
    std::string refresh;
    std::string user;
    std::string token;
    bool signed_out;
    bool reconnect;
  };
  // Both user and token must match before anything happens: "old" against the current "t" changes
  // nothing, nor does user "v" against "u". On a match, a checkpoint with a refresh token leads to
  // a reconnect, and anything less to a full sign-out.
  Case cases[] = {
      {"older token, refresh token kept", true, "r", "u", "old", false, false},
      {"other user", false, "", "v", "t", false, false},
      {"checkpoint with refresh token: reconnect", true, "r", "u", "t", false, true},
      {"checkpoint without refresh token: sign out", true, "", "u", "t", true, false},
      {"no checkpoint: sign out", false, "", "u", "t", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    sign_in("u", "t");
    if (c.checkpoint) {
      Checkpoint cp;
      cp.refresh_token = c.refresh;
      client_state_lock()->checkpoint = cp;
    }
    session_rejected(c.user, c.token);
    auto guard = client_state_lock();
    EXPECT_EQ(guard->user_uuid.empty(), c.signed_out);
    if (c.reconnect) {
      EXPECT_EQ(guard->session_token, "");
      EXPECT_EQ(guard->notice, "Email verified. Reconnect Calendar to continue.");
      EXPECT_EQ(guard->session_stage, SessionStage::ServicesReconnect);
      EXPECT_EQ(guard->checkpoint->progress, CheckpointProgress::VerifiedAwaitingServices);
    } else if (!c.signed_out) {
      // The rejection was about other credentials, so the current session token has to survive it.
      EXPECT_EQ(guard->session_token, "t");
    }
    // Clears the checkpoint and any session left over, so the next row starts from its own sign-in
    // and not from this row's remains.
    client_sign_out_local(guard.session());
  }
}

TEST_F(SessionState, LocalSignOutEmptiesEverythingAndRaisesTheGeneration) {
  sign_in("u", "t");
  {
    auto guard = client_state_lock();
    guard->checkpoint = Checkpoint{};
    guard->media_cache.push_back({"u", "t", "h", "b"});
    guard->kept_sign_in_texts = {"a", "b"};
    guard->profile_small_pic_reply = kd_sockets::RObj{};
  }
  // Both files are put there by hand, so the checks at the end show that the sign-out removed them
  // and not that they never existed.
  ASSERT_TRUE(m_storage->write(kSessionKey, "x"));
  ASSERT_TRUE(m_storage->write(kCheckpointKey, "x"));
  auto before = generation();
  {
    auto guard = client_state_lock();
    client_sign_out_local(guard.session());
    // The second call finds nothing left to clear but still raises the generation, hence before +
    // 2 below. Work begun between two sign-outs is therefore voided as well.
    client_sign_out_local(guard.session());
  }
  EXPECT_EQ(generation(), before + 2);
  auto guard = client_state_lock();
  EXPECT_TRUE(guard->user_uuid.empty());
  EXPECT_TRUE(guard->media_cache.empty());
  EXPECT_FALSE(guard->checkpoint);
  EXPECT_FALSE(guard->profile_small_pic_reply);
  // The exception to the clearing: the kept sign-in texts outlast a sign-out.
  EXPECT_EQ(guard->kept_sign_in_texts[0], "a");
  EXPECT_FALSE(std::filesystem::exists(m_storage->path_of(kSessionKey)));
  EXPECT_FALSE(std::filesystem::exists(m_storage->path_of(kCheckpointKey)));
}

TEST(AccountState, AcceptsExactlyFourTriples) {
  struct Case {
    const char* state;
    const char* status;
    const char* stage;
    bool ok;
    CheckpointProgress progress;
  };
  // The three words are accepted only as a set. "Active" fails on its capital letter, "active"
  // fails with a stage "x", and a pending state fails when the stage names a different one.
  Case cases[] = {
      {"active", "active", "", true, CheckpointProgress::VerifiedAwaitingServices},
      {"pending_verification", "pending_completion", "pending_verification", true,
       CheckpointProgress::Pending},
      {"pending_public_identity", "pending_completion", "pending_public_identity", true,
       CheckpointProgress::Pending},
      {"pending_account_identity", "pending_completion", "pending_account_identity", true,
       CheckpointProgress::Pending},
      {"active", "active", "x", false, CheckpointProgress::Ready},
      {"Active", "active", "", false, CheckpointProgress::Ready},
      {"pending_verification", "pending_completion", "pending_public_identity", false,
       CheckpointProgress::Ready},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.state) + "/" + c.status + "/" + c.stage);
    Checkpoint record;
    // Ready is the result of no accepted row, so finding it afterwards means that the progress was
    // not touched.
    record.progress = CheckpointProgress::Ready;
    record.account_state = "before";
    auto r = session_apply_account_state(record, c.state, c.status, c.stage);
    EXPECT_EQ(bool(r), c.ok);
    EXPECT_EQ(record.progress, c.progress);
    // A refused triple must leave the record as it was, since the message promises that the
    // progress is retained.
    if (!c.ok) {
      EXPECT_EQ(record.account_state, "before");
      EXPECT_EQ(r.error().message,
                "Identity returned an unsupported account state. Your progress has been retained.");
    }
  }
}

// Replaces the connector and the credential fetch with callbacks that only count, so that starts
// can be observed without a network.
class Realtime : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    set_realtime_connector([this](auto, std::uint64_t g) {
      ++m_connects;
      m_last_generation = g;
    });
    set_credential_fetch_task([this] { ++m_fetches; });
  }
  void TearDown() override {
    // The callbacks capture this fixture, so they have to be cleared before it is destroyed.
    ClientServicesTest::TearDown();
    set_realtime_connector(nullptr);
    set_credential_fetch_task(nullptr);
  }
  // Everything a connection needs. Tests take this and change one field at a time to see what
  // starts, keeps or stops it.
  RealtimeSnapshot wanted() {
    RealtimeSnapshot s;
    s.primary_login_identifier = "p";
    s.session_token = "t";
    s.user_uuid = "u";
    s.zun_session_key = "key";
    s.session_stage = SessionStage::ServicesReady;
    s.account_state = "active";
    return s;
  }
  std::uint64_t current() { return transport_lock()->connection_generation; }
  // Connects are reported from other threads, so the count is polled every 5 ms. The 30 seconds
  // only keep a failing test from hanging and are not an expected delay.
  bool wait_connects(int n) {
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (m_connects < n && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(5ms);
    return m_connects >= n;
  }
  // Atomic because the callbacks may write these while the test thread reads them.
  std::atomic<int> m_connects{0};
  std::atomic<int> m_fetches{0};
  std::atomic<std::uint64_t> m_last_generation{0};
};

TEST_F(Realtime, StartsKeepsAndStops) {
  auto snap = wanted();
  realtime_apply_session(snap);
  ASSERT_TRUE(wait_connects(1));
  auto g = current();
  EXPECT_EQ(m_last_generation, g);
  // A new session token alone does not disturb a running connection: the generation stays the
  // same, so the connection already made remains the current one.
  snap.session_token = "t2";
  realtime_apply_session(snap);
  EXPECT_EQ(current(), g);
  EXPECT_EQ(transport_lock()->credential_kind, "session_key");

  // A key of spaces counts as none, so the identity token is used instead, and the change of
  // credential needs a second connect.
  snap.zun_session_key = "  ";
  snap.zun_identity_token = "jwt";
  realtime_apply_session(snap);
  ASSERT_TRUE(wait_connects(2));
  EXPECT_EQ(transport_lock()->credential_kind, "identity_jwt");

  snap.session_stage = SessionStage::ServicesReconnect;
  realtime_apply_session(snap);
  EXPECT_FALSE(transport_lock()->connection_wanted);
  EXPECT_FALSE(transport_lock()->connection_configured);
  // Changing the credential and then stopping each raise the generation, so it ends at least two
  // above g. Anything still arriving from the earlier connections is then out of date.
  EXPECT_GT(current(), g + 1);
}

TEST_F(Realtime, InactiveAppStopsAndActivationStartsANewGeneration) {
  sign_in();
  client_state_lock()->zun_session_key = "key";
  {
    auto guard = client_state_lock();
    // What the calls show here is that false is followed by a connect, while true leaves the
    // connection wanted but not configured. Setting false again brings the second connect.
    set_app_active(guard.session(), false);
  }
  ASSERT_TRUE(wait_connects(1));
  auto g = current();
  {
    auto guard = client_state_lock();
    set_app_active(guard.session(), true);
  }
  EXPECT_TRUE(transport_lock()->connection_wanted);
  EXPECT_FALSE(transport_lock()->connection_configured);
  {
    auto guard = client_state_lock();
    set_app_active(guard.session(), false);
  }
  ASSERT_TRUE(wait_connects(2));
  // The number moves at both changes and not just at the connect, so nothing begun before the
  // pause passes for current after it.
  EXPECT_GT(current(), g + 1);
}

TEST_F(Realtime, MissingCredentialStartsOneFetchOnlyWithARefreshToken) {
  auto snap = wanted();
  // With neither key nor identity token there is nothing to connect with, and without a refresh
  // token nothing to fetch one with, so no fetch starts.
  snap.zun_session_key.clear();
  realtime_apply_session(snap);
  EXPECT_EQ(m_fetches, 0);
  snap.identity_refresh_token = "r";
  realtime_apply_session(snap);
  // The same snapshot again while the first fetch is still in flight: the flag in the transport
  // state keeps this from starting another.
  realtime_apply_session(snap);
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (m_fetches < 1 && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(m_fetches, 1);
  EXPECT_TRUE(transport_lock()->credential_fetch_in_flight);
  // The counting task never finishes the fetch, so the flag would stay set after this test unless
  // it is cleared by hand.
  transport_lock()->credential_fetch_in_flight = false;
}

TEST_F(Realtime, ForcedSignOutEndsTheSessionWithTheRightNotice) {
  struct Case {
    const char* transition;
    bool checkpoint;
    std::string notice;
    CheckpointProgress progress;
  };
  // The transition decides notice and progress only where a checkpoint exists to carry them. The
  // last row has none: its notice is empty and its progress value is not compared.
  Case cases[] = {
      {"account_UNSUSPENDED", true,
       "This account or device is restricted. Contact support before signing in again.",
       CheckpointProgress::Restricted},
      // The service ended the session: it says so, whatever the account's progress.
      {"interactive_login_only", true, "Your session is invalid or expired. Sign in again.",
       CheckpointProgress::SignInRequired},
      {"blocked", false, "", CheckpointProgress::Pending},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.transition);
    sign_in();
    if (c.checkpoint) {
      Checkpoint cp;
      cp.refresh_token = "r";
      client_state_lock()->checkpoint = cp;
    }
    auto before = generation();
    realtime_forced_sign_out(current() + 1, c.transition);  // an older connection: ignored
    EXPECT_EQ(client_state_lock()->user_uuid, "user-1");
    realtime_forced_sign_out(current(), c.transition);
    auto guard = client_state_lock();
    EXPECT_EQ(guard->user_uuid, "");
    // Raised by exactly one: the ignored call before it must not have counted as a sign-out.
    EXPECT_EQ(guard->sign_in_generation, before + 1);
    EXPECT_EQ(session_notice_text(guard->notice), c.notice);
    if (c.checkpoint) {
      EXPECT_EQ(guard->checkpoint->progress, c.progress);
      // The checkpoint stays so that the page can tell what happened, but its refresh token is
      // wiped, so the ended session cannot be renewed from it.
      EXPECT_EQ(guard->checkpoint->refresh_token, "");
    } else {
      EXPECT_FALSE(guard->checkpoint);
    }
    client_sign_out_local(guard.session());
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core

namespace qim_app_shared::core::kd_core {
namespace {

using RealtimeEvents = tavik::testing::ClientServicesTest;

TEST_F(RealtimeEvents, OnlyTheCurrentConnectionDeliversEventsAndKeys) {
  sign_in();
  auto g = transport_lock()->connection_generation;
  kd_sockets::RObj one, stale;
  one.req = "one";
  stale.req = "stale";
  EXPECT_TRUE(realtime_queue_frame(g, one));
  // Refused at the door and not filtered later, so the inbox taken below holds the first frame
  // alone.
  EXPECT_FALSE(realtime_queue_frame(g + 1, stale));
  // Taking the inbox also empties it, which is why the second take returns nothing.
  EXPECT_EQ(realtime_take_inbox(), std::vector<kd_sockets::RObj>{one});
  EXPECT_TRUE(realtime_take_inbox().empty());

  EXPECT_TRUE(realtime_queue_frame(g, one));
  {
    auto guard = client_state_lock();
    client_sign_out_local(guard.session());
  }
  EXPECT_TRUE(realtime_take_inbox().empty()) << "a frame of the signed-out account is left for the next";
  sign_in();
  // Read again because the sign-out and the new sign-in may have moved the generation, and the old
  // number would then be refused.
  g = transport_lock()->connection_generation;

  realtime_store_session_key(g + 1, "old-key");
  EXPECT_EQ(client_state_lock()->zun_session_key, "");
  realtime_store_session_key(g, "new-key");
  EXPECT_EQ(client_state_lock()->zun_session_key, "new-key");
  // The key has to reach storage as well as memory, or it would be lost at the next start. The
  // read can fail or find nothing, so both levels are checked before use.
  auto stored = persisted_session_read();
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->zun_session_key, "new-key");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
