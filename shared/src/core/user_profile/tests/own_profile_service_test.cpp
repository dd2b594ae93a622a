#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/user_profile/own_profile_service.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_profile/fake_own_profile.h"

namespace qim_app_shared::core::user_profile {
namespace {

using kd_sockets::FailureCause;
using tavik::testing::FakeEnvelope;

class OwnProfileService : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<tavik::testing::FakeIdentity>(server());
    profiles = std::make_unique<tavik::testing::FakeOwnProfileService>(server());
    user = identity->add_account("p@b.c", "pw", "active");
    auto outcome = kd_core::native_auth::password_sign_in("p@b.c", "pw", false);
    ASSERT_TRUE(outcome) << outcome.error().message;
    {
      // The profile service takes the calendar session's token.
      auto guard = kd_core::client_state_lock();
      guard->session_token = "calendar-token";
      guard->account_state = "active";
    }
    tavik::testing::FakeOwnProfile p;
    p.display_name = "Ada";
    p.headline = "Analyst";
    profiles->set_profile(user, p);
  }
  kd_core::SessionSnapshot session() { return kd_core::current_session_snapshot(); }
  std::unique_ptr<tavik::testing::FakeIdentity> identity;
  std::unique_ptr<tavik::testing::FakeOwnProfileService> profiles;
  std::string user;
};

TEST_F(OwnProfileService, AnswersBecomeTheProfileOrTheCauseOfTheFailure) {
  auto own = user_profile_own(session());
  ASSERT_TRUE(own) << own.error().detail;
  EXPECT_EQ(own->texts.headline, "Analyst");
  EXPECT_EQ(basic_answer_texts(own->basic_answer), own->texts);

  struct Case {
    const char* name;
    FakeEnvelope reply;
    FailureCause cause;
    std::optional<std::uint32_t> code;
  };
  const Case cases[] = {
      {"a refusal with a code", FakeEnvelope::failure("API_ProfileAll", "200009"), FailureCause::Refused, 200009},
      {"a refusal without one", FakeEnvelope::failure("API_ProfileAll", "Nope"), FailureCause::Unknown, {}},
      {"an answer to another operation", FakeEnvelope::success("API_ProfileBasic"), FailureCause::InvalidData, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    profiles->script("API_ProfileAll", c.reply);
    auto failed = user_profile_own(session());
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().cause, c.cause) << failed.error().detail;
    EXPECT_EQ(failed.error().code, c.code);
  }
}

TEST_F(OwnProfileService, ARefusedImageAnswerNamesNoImageWhileAForeignOneIsUnreadable) {
  profiles->script("API_ProfilePic", FakeEnvelope::failure("API_ProfilePic", "200009"));
  auto refused = user_profile_picture(session());
  ASSERT_TRUE(refused) << refused.error().detail;
  EXPECT_FALSE(*refused);
  profiles->script("API_ProfileBanner", FakeEnvelope::success("API_ProfilePic", {"0.5", "0.5", "https://m/b"}));
  auto foreign = user_profile_banner(session());
  ASSERT_FALSE(foreign);
  EXPECT_EQ(foreign.error().cause, FailureCause::InvalidData);
}

TEST_F(OwnProfileService, AShortBasicAnswerStopsTheSaveAsUnreadable) {
  profiles->script("API_ProfileBasic", FakeEnvelope::success("API_ProfileBasic", {"@ada", "Ada"}));
  auto saved = user_profile_save_texts(session(), OwnProfileTexts{"Ada", "Poet", "", "", "", ""});
  ASSERT_FALSE(saved);
  EXPECT_EQ(saved.error().cause, FailureCause::InvalidData);
  EXPECT_EQ(profiles->profile(user).headline, "Analyst");
}

}  // namespace
}  // namespace qim_app_shared::core::user_profile
