#include <gtest/gtest.h>

#include "core/horlane/client_state.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/user_profile/peer_profile.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_profile/fake_peer_profiles.h"

namespace qim_app_shared::core::user_profile {
namespace {

using kd_sockets::FailureCause;
using tavik::testing::FakeEnvelope;

TEST(PeerAnchor, ReadsFractionsPercentagesAndFallsBackToTheCentre) {
  struct Case {
    const char* text;
    float value;
  };
  const Case cases[] = {{"40", 0.4f}, {"0.25", 0.25f}, {"1.5", 0.015f}, {"-3", 0.0f}, {"abc", 0.5f}, {"", 0.5f}, {"1", 1.0f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(peer_anchor_value({c.text}, 0), c.value) << c.text;
  EXPECT_FLOAT_EQ(peer_anchor_value({}, 3), 0.5f);
}

TEST(PeerProfileDecode, TextsTheServiceLeavesOutStayAbsent) {
  struct Case {
    const char* name;
    std::vector<std::string> p3;
    std::optional<std::string> display_name, headline, telephone;
    std::optional<ProfileImageSource> picture, banner;
    BannerAnchor anchor;
  };
  const std::vector<std::string> full = {"u-9", "Bo", "", "Lead", "bo@x", "+44", "https://bo", "", "Notes",
                                         "", " https://m/p ", "tok-p", "https://m/b", "", "40", "0.2"};
  const Case cases[] = {
      {"every text", full, "Bo", "Lead", "+44", ProfileImageSource{"https://m/p", "tok-p"},
       ProfileImageSource{"https://m/b", ""}, {0.4f, 0.2f}},
      {"absent marks", {"u-9", "|#|", "", "|#|", "", "|#|"}, {}, {}, {}, {}, {}, kCentreAnchor},
      {"blank picture address, no token", {"u-9", "Bo", "", "", "", "", "", "", "", "", "   ", "tok", "https://m/b"},
       "Bo", {}, {}, {}, ProfileImageSource{"https://m/b", ""}, kCentreAnchor},
      {"nothing", {}, {}, {}, {}, {}, {}, kCentreAnchor},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    kd_sockets::RObj reply;
    reply.p3 = c.p3;
    const auto p = peer_profile_decode(reply);
    EXPECT_EQ(p.display_name, c.display_name);
    EXPECT_EQ(p.headline, c.headline);
    EXPECT_EQ(p.telephone, c.telephone);
    EXPECT_EQ(p.picture, c.picture);
    EXPECT_EQ(p.banner, c.banner);
    EXPECT_EQ(p.banner_anchor, c.anchor);
  }
}

class PeerProfileCall : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<tavik::testing::FakeIdentity>(server());
    peers = std::make_unique<tavik::testing::FakePeerProfiles>(server());
    identity->add_account("p@b.c", "pw", "active");
    auto outcome = kd_core::native_auth::password_sign_in("p@b.c", "pw", false);
    ASSERT_TRUE(outcome) << outcome.error().message;
    {
      auto guard = kd_core::client_state_lock();
      guard->session_token = "calendar-token";
      guard->account_state = "active";
    }
    tavik::testing::FakePeer bo;
    bo.display_name = "Bo";
    peers->set_peer("u-bo", bo);
  }
  kd_core::SessionSnapshot session() { return *horlane::snapshot_signed_in_session(); }
  std::unique_ptr<tavik::testing::FakeIdentity> identity;
  std::unique_ptr<tavik::testing::FakePeerProfiles> peers;
};

TEST_F(PeerProfileCall, AnswersBecomeTheProfileOrTheCauseOfTheFailure) {
  auto bo = user_profile_peer(session(), "u-bo");
  ASSERT_TRUE(bo) << bo.error().detail;
  EXPECT_EQ(bo->display_name, "Bo");
  EXPECT_EQ(peers->requests().back(), (std::vector<std::string>{"u-bo"}));

  struct Case {
    const char* name;
    FakeEnvelope reply;
    FailureCause cause;
    std::optional<std::uint32_t> code;
  };
  const Case cases[] = {
      {"a refusal with a code", FakeEnvelope::failure("API_PeerProfile", "200009"), FailureCause::Refused, 200009},
      {"a refusal without one", FakeEnvelope::failure("API_PeerProfile", "Refused"), FailureCause::Unknown, {}},
      {"an answer to another operation", FakeEnvelope::success("API_Other", {"u-bo", "Bo"}), FailureCause::InvalidData,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    peers->script(c.reply);
    auto failed = user_profile_peer(session(), "u-bo");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().cause, c.cause) << failed.error().detail;
    EXPECT_EQ(failed.error().code, c.code);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::user_profile
