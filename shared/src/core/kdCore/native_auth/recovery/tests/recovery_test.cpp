/*
 * Runs the restore of a stored sign-in and the background refresh against a fake identity server.
 * Most tests sign in, forget the session in memory while keeping its stored records, call
 * restore_saved_session and wait for the spawned task before judging the result. The outcome is
 * read from the shared client state under its lock, while request counts on the fake show which
 * calls were made. Scripted statuses play an outage or a refusal, and process-wide flags are reset
 * around each test so that the order of tests does not matter.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/kdCore/checkpoint.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/recovery/background_refresh.h"
#include "core/kdCore/native_auth/recovery/session_restore.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/program_quit.h"
#include "core/kdSockets/runtime_services.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

using tavik::testing::FakeIdentity;

class Recovery : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<FakeIdentity>(server());
    // The once-per-process mark outlives a test, so without this reset only the first test of the
    // process could restore anything.
    reset_restore_once_for_tests();
    kd_sockets::reset_program_quit_for_tests();
  }
  // The quit flag is cleared here as well as in SetUp, so a quit begun by one test does not reach
  // tests of other fixtures in the same process.
  void TearDown() override {
    kd_sockets::reset_program_quit_for_tests();
    ClientServicesTest::TearDown();
  }
  // Reads the raw stored bytes, bypassing the storage's own read; a file that cannot be opened
  // gives an empty string.
  std::string file(const char* key) {
    std::ifstream in(m_storage->path_of(key), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // ASSERT_TRUE leaves only this helper: after a failed write the calling test is marked failed
  // but goes on.
  void put(const char* key, const std::string& bytes) { ASSERT_TRUE(m_storage->write(key, bytes)); }
  /// Signs an active account in, then forgets it in memory only, as a new
  /// process finds the stored records.
  std::string sign_in_and_restart() {
    const std::string user = identity->add_account("act@b.c", "pw", "active");
    auto outcome = password_sign_in("act@b.c", "pw", false);
    // ASSERT_* needs a function returning void, so a failed sign-in is only recorded here and the
    // helper runs on.
    EXPECT_TRUE(outcome) << outcome.error().message;
    // Both records are copied before the local sign-out and written back after it, so storage ends
    // as the sign-in left it, whatever the sign-out does to it.
    const std::string session = file(kSessionKey);
    const std::string checkpoint = file(kCheckpointKey);
    {
      auto guard = client_state_lock();
      client_sign_out_local(guard.session());
    }
    put(kSessionKey, session);
    put(kCheckpointKey, checkpoint);
    return user;
  }
  void wait_for_tasks() { ASSERT_TRUE(kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10))); }
  std::unique_ptr<FakeIdentity> identity;
};

TEST_F(Recovery, AStoredActiveSessionShowsAtOnceAndIsConfirmedInTheBackground) {
  const std::string user = sign_in_and_restart();
  // Taken after the sign-in, so its own exchanges are part of the baseline and any further one
  // would show.
  const auto exchanges = identity->count("HOAPI_Auth_ExchangeIdentitySession");
  // Hold the task on the sign-in lock until the first frame has looked.
  auto held = auth_operation_begin(NewSignIn::No);
  ASSERT_TRUE(held);
  // The account is named before the task has put it in the session.
  EXPECT_EQ(restore_saved_session(), user);
  // With the task held, the start is already marked although the session has no user yet; the uuid
  // returned above is what the first frame can show.
  EXPECT_TRUE(client_state_lock()->restore_started);
  EXPECT_TRUE(client_state_lock()->user_uuid.empty());
  { auto release = std::move(*held); }
  // The block above moves the held operation into a local that ends there, which lets the task go
  // on. Waiting while still holding it would run into the ten-second limit.
  wait_for_tasks();
  auto guard = client_state_lock();
  EXPECT_FALSE(guard->restore_started);
  EXPECT_EQ(guard->session_stage, SessionStage::ServicesReady);
  EXPECT_EQ(guard->notice, "");
  EXPECT_EQ(guard->checkpoint->progress, CheckpointProgress::Ready);
  // The held hub session was confirmed rather than replaced.
  EXPECT_EQ(identity->count("HOAPI_Auth_GetAccountIdentity"), 1u);
  EXPECT_EQ(identity->count("HOAPI_Auth_ExchangeIdentitySession"), exchanges);
}

TEST_F(Recovery, WithTheServicesDownTheStoredSessionStaysShownAndResumesWhenTheyAnswer) {
  sign_in_and_restart();
  // The retry's pause waits for the test instead of the clock.
  std::atomic<int> pauses{0};
  std::atomic<bool> resume{false};
  // A copy of the current services in which only the sleep is replaced, so network and storage
  // stay those of the fixture.
  auto services = std::make_shared<kd_sockets::RuntimeServices>(*kd_sockets::runtime_services());
  // The count rises before the spin, so the test can see that the task has reached its pause and
  // is still in it.
  services->sleep = [&](std::chrono::nanoseconds) {
    ++pauses;
    while (!resume) std::this_thread::yield();
  };
  kd_sockets::attach_runtime_services(services);
  // Only the first check meets the 503; the retry is answered normally, which is why the test ends
  // with a count of 2 and no notice.
  identity->script("HOAPI_Auth_GetAccountIdentity", {.status = 503});
  restore_saved_session();
  // Polls for at most 10,000 rounds of at least 1 ms, about ten seconds, so a task that never
  // pauses fails the assertion below instead of hanging the test.
  for (int i = 0; pauses == 0 && i < 10'000; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_EQ(pauses, 1);
  {
    // The guard lives in its own block because the resumed task needs the same lock to clear the
    // offline state.
    auto guard = client_state_lock();
    EXPECT_TRUE(guard->restore_started);
    EXPECT_TRUE(guard->offline);
    EXPECT_EQ(guard->notice, kOfflineNotice);
    EXPECT_FALSE(guard->user_uuid.empty());
  }
  resume = true;
  wait_for_tasks();
  auto guard = client_state_lock();
  EXPECT_FALSE(guard->restore_started);
  EXPECT_FALSE(guard->offline);
  EXPECT_EQ(guard->notice, "");
  EXPECT_EQ(guard->session_stage, SessionStage::ServicesReady);
  EXPECT_EQ(identity->count("HOAPI_Auth_GetAccountIdentity"), 2u);
}

// Quitting while the services are down: the restore waiting to ask them
// again stops waiting and asks no more, so the quit waits for no retry.
TEST_F(Recovery, AQuitWhileOfflineEndsTheRestoresRetryWithoutAnotherRequest) {
  sign_in_and_restart();
  identity->script("HOAPI_Auth_GetAccountIdentity", {.status = 503});
  restore_saved_session();
  // The temporary guard in the condition is gone before the sleep, so the task can take the lock
  // between two looks.
  for (int i = 0; !client_state_lock()->offline && i < 10'000; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(client_state_lock()->offline);
  kd_sockets::begin_program_quit();
  wait_for_tasks();
  // The one request is the check that met the 503; a retry after the quit would make it 2.
  EXPECT_EQ(identity->count("HOAPI_Auth_GetAccountIdentity"), 1u);
}

TEST_F(Recovery, ARefusalIsNoOfflineSpellAndItsNoticeCarriesNoTransportText) {
  sign_in_and_restart();
  // Unlike the 503 above, a 404 is an answer: the restore ends with a notice instead of waiting to
  // ask again.
  identity->script("HOAPI_Auth_GetAccountIdentity", {.status = 404});
  restore_saved_session();
  wait_for_tasks();
  auto guard = client_state_lock();
  EXPECT_FALSE(guard->restore_started);
  EXPECT_FALSE(guard->offline);
  EXPECT_EQ(guard->notice,
            "Your account is saved. Could not resume: The requested item could not be found. "
            "Retry or sign in to continue.");
}

TEST_F(Recovery, ACheckpointOfAnotherVersionKeepsBothRecordsAndAsksToSignIn) {
  sign_in_and_restart();
  std::string checkpoint = file(kCheckpointKey);
  const auto at = checkpoint.find("\"version\":1");
  ASSERT_NE(at, std::string::npos);
  // The 11 characters replaced are the whole of "version":1, quotes included, so the rest of the
  // record stays byte for byte the same.
  checkpoint.replace(at, 11, "\"version\":2");
  put(kCheckpointKey, checkpoint);
  const std::string session = file(kSessionKey);
  EXPECT_EQ(restore_saved_session(), std::nullopt) << "no restore shows at once";
  EXPECT_FALSE(client_state_lock()->restore_started);
  wait_for_tasks();
  EXPECT_EQ(client_state_lock()->notice,
            "Could not restore your saved account: Saved sign-in progress requires a compatible app version. Sign "
            "in to recover.");
  // Comparing whole files shows that the refused restore neither removed nor rewrote either
  // record.
  EXPECT_EQ(file(kCheckpointKey), checkpoint);
  EXPECT_EQ(file(kSessionKey), session);
  EXPECT_TRUE(client_state_lock()->session_token.empty());
}

TEST_F(Recovery, RestoreRunsOncePerProcess) {
  sign_in_and_restart();
  restore_saved_session();
  wait_for_tasks();
  // Counted once the first restore has finished, so a second one that asked the services would
  // raise it.
  const auto checks = identity->count("HOAPI_Auth_GetAccountIdentity");
  {
    auto guard = client_state_lock();
    client_sign_out_local(guard.session());
  }
  EXPECT_EQ(restore_saved_session(), std::nullopt);
  wait_for_tasks();
  EXPECT_EQ(identity->count("HOAPI_Auth_GetAccountIdentity"), checks);
}

// Each case signs in as active and changes the state on the server only afterwards, so the refresh
// is what finds the change. For example, pending_public_identity keeps the session, while
// pending_verification empties the token and sets the notice.
TEST_F(Recovery, TheBackgroundRefreshSignsOutOnlyAnAccountWhoseStateChanged) {
  struct Case {
    const char* state;
    bool signed_out;
  };
  const Case cases[] = {{"active", false}, {"pending_public_identity", false}, {"pending_verification", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    // A new fake for each case starts its request list afresh, which the expected single refresh
    // below relies on.
    identity = std::make_unique<FakeIdentity>(server());
    const std::string user = identity->add_account(std::string(c.state) + "@b.c", "pw", "active");
    ASSERT_TRUE(password_sign_in(std::string(c.state) + "@b.c", "pw", false));
    identity->set_state(user, c.state);
    ASSERT_TRUE(start_requested_session_refresh());
    // The second start reports false, and the one request counted below confirms that it added no
    // refresh.
    EXPECT_FALSE(start_requested_session_refresh());
    wait_for_tasks();
    auto refreshes = identity->requests("EAAPI_RefreshSession");
    ASSERT_EQ(refreshes.size(), 1u);
    EXPECT_EQ(refreshes[0].p3[1], "tavik-zun");
    auto guard = client_state_lock();
    // Compares two booleans, so it also fails when an account that should stay signed in is marked
    // as needing a sign-in.
    EXPECT_EQ(guard->checkpoint->progress == CheckpointProgress::SignInRequired, c.signed_out);
    EXPECT_EQ(guard->notice, c.signed_out ? kAccountStatusChanged : "");
    if (c.signed_out) { EXPECT_TRUE(guard->session_token.empty()); }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::native_auth
