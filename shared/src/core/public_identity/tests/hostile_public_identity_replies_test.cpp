// The public identity writes (the handle and display name of an account
// setting up, the display name of an active one), answered by the loopback
// identity service in the ways no client may take: each save fails with a
// sentence and the identity it answers with is neither returned nor taken.

#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/session_commit.h"
#include "core/public_identity/public_identity_submit.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_identity/hostile_identity_replies.h"

namespace qim_app_shared::core::public_identity {
namespace {

namespace kc = kd_core;
using tavik::testing::FakeIdentity;
using tavik::testing::HostileIdentityReply;
using tavik::testing::hostile_identity_replies;

constexpr auto kSavedIn = qim_app_shared::languages::Language::en;

class HostilePublicIdentityReplies : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<FakeIdentity>(server());
  }
  void TearDown() override {
    identity.reset();
    ClientServicesTest::TearDown();
  }
  // Signs a new account in, in `state`; the identity as the profile loaded it.
  PublicIdentity start(const std::string& email, const std::string& state) {
    {
      auto guard = kc::client_state_lock();
      kc::client_sign_out_local(guard.session());
    }
    identity->add_account(email, "pw", state);
    auto outcome = kc::native_auth::password_sign_in(email, "pw", false);
    EXPECT_TRUE(outcome) << outcome.error().message;
    auto got = public_identity_get(kc::current_session_snapshot());
    EXPECT_TRUE(got) << got.error().message;
    return got ? *got : PublicIdentity{};
  }

  std::unique_ptr<FakeIdentity> identity;
};

TEST_F(HostilePublicIdentityReplies, EachSaveAnsweredBadlyFailsAndReturnsNothing) {
  struct Write {
    const char* operation;
    const char* state;
    std::optional<std::string> handle;
  };
  const Write writes[] = {
      {"EAAPI_CompletePublicIdentity", "pending_public_identity", std::string("alice_1")},
      {"EAAPI_UpdateDisplayName", "active", std::nullopt},
  };
  int n = 0;
  for (const Write& write : writes) {
    for (const HostileIdentityReply& hostile : hostile_identity_replies()) {
      SCOPED_TRACE(std::string(write.operation) + ": " + hostile.name);
      const PublicIdentity loaded = start("p" + std::to_string(++n) + "@b.c", write.state);
      const std::string state_before = kc::client_state_lock()->account_state;
      const auto sent = identity->count(write.operation);
      identity->script(write.operation, hostile.script);
      auto saved = public_identity_submit(kc::current_session_snapshot(), loaded, "Alice " + std::to_string(n),
                                          write.handle, kSavedIn);
      EXPECT_EQ(identity->count(write.operation), sent + 1);
      if (saved) {
        ADD_FAILURE() << "taken as saved";
        continue;
      }
      EXPECT_FALSE(saved.error().message.empty());
      EXPECT_EQ(kc::client_state_lock()->account_state, state_before);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::public_identity
