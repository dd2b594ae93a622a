/*
 * Runs the resume decision against a fake identity server, one table row per session state. Each
 * row writes the checkpoint and the in-flight flag under the client lock, calls the resume, waits
 * for spawned tasks and compares both the answer and the server's request count.
 */
#include <gtest/gtest.h>

#include "core/kdCore/account_state.h"
#include "pages/account_flow/account_flow.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"

namespace qim_app_shared::pages::account_flow {
namespace {

namespace kc = core::kd_core;
using namespace std::chrono_literals;

class ResumedWindow : public tavik::testing::ClientServicesTest {};

TEST_F(ResumedWindow, ContinuesOnlyASavedSignInThatIsNeitherFinishedNorRunning) {
  tavik::testing::FakeIdentity identity(server());
  const std::string user = identity.add_account("a@b.c", "pw", "active");
  auto [session, refresh] = identity.open_session(user);
  struct Case {
    const char* name;
    std::optional<kc::CheckpointProgress> progress;
    bool in_flight;
    bool continued;
  };
  const Case cases[] = {
      {"no saved sign-in", std::nullopt, false, false},
      {"finished", kc::CheckpointProgress::Ready, false, false},
      {"running", kc::CheckpointProgress::Pending, true, false},
      {"awaiting services", kc::CheckpointProgress::VerifiedAwaitingServices, false, true},
      {"pending", kc::CheckpointProgress::Pending, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      auto guard = kc::client_state_lock();
      guard->checkpoint.reset();
      guard->in_flight = c.in_flight;
      if (c.progress) {
        kc::Checkpoint saved;
        saved.email = "a@b.c";
        saved.user_uuid = user;
        saved.session_uuid = session;
        saved.refresh_token = refresh;
        ASSERT_TRUE(kc::session_apply_account_state(saved, "active", "active", ""));
        // Set after the account state is applied, so the row's own progress is what gets stored.
        saved.progress = *c.progress;
        guard->checkpoint = saved;
      }
    }
    const auto requests = server().request_count();
    EXPECT_EQ(resume_saved_sign_in(), c.continued);
    // The continuation runs in a spawned task, so its requests can be counted only after it ends.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
    EXPECT_EQ(server().request_count() > requests, c.continued);
    // Leaves no sign-in marked as running for the next row.
    kc::client_state_lock()->in_flight = false;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::account_flow
