#include <gtest/gtest.h>

#include "core/kdCore/header_profile/header_profile.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_profile/fake_profile.h"

namespace qim_app_shared::core::kd_core {
namespace {

class HeaderProfileLoad : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    profiles.emplace(server());
    sign_in("user-1", "token-1");
    profiles->set_profile("user-1", {"Ada", "ada", "https://media.example/p.png", "tok"});
  }
  std::optional<tavik::testing::FakeProfileService> profiles;
};

TEST_F(HeaderProfileLoad, EachPartIsJudgedAloneAndMirroredIntoTheHeader) {
  profiles->fail_next("API_ProfileSmallPic");
  const auto loaded = header_profile_load(current_session_snapshot());
  EXPECT_FALSE(loaded.small_picture);
  ASSERT_TRUE(loaded.config);
  EXPECT_EQ(*loaded.config, (std::array<std::string, 2>{"media.example", "profile"}));
  ASSERT_TRUE(loaded.profile_basic);
  ASSERT_TRUE(loaded.public_identity);

  ProfileCell cell;
  ASSERT_TRUE(header_profile_apply(loaded, cell));
  EXPECT_EQ(client_state_lock()->config_texts, *loaded.config);
  EXPECT_TRUE(client_state_lock()->profile_reply);
  EXPECT_FALSE(client_state_lock()->profile_small_pic_reply);
  auto cached = cell.cached_profile_clone();
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->name, "Ada");
  EXPECT_EQ(cached->handle, "ada");
  EXPECT_EQ(cell.header_snapshot()->owner_key, "user-1");
}

TEST_F(HeaderProfileLoad, AnAnswerForAnEarlierSignInChangesNothing) {
  const auto loaded = header_profile_load(current_session_snapshot());
  ++client_state_lock()->sign_in_generation;  // a newer sign-in of the same user
  ProfileCell cell;
  EXPECT_FALSE(header_profile_apply(loaded, cell));
  EXPECT_FALSE(cell.header_snapshot());
  EXPECT_FALSE(client_state_lock()->profile_reply);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
