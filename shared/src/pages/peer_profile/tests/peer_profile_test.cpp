/*
 * Checks the peer profile from record to page state. The first tests call the record and detail
 * line functions directly; the fixture tests run the whole path, with a fake service answering and
 * frame() standing in for the host. Counting the requests the fake received shows whether a load
 * was repeated, which the state alone wouldn't reveal.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "pages/peer_profile/peer_profile_state.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "pages/profile/tests/profile_fixture.h"
#include "testing/fake_profile/fake_peer_profiles.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::peer_profile {
namespace {

using tavik::testing::FakeEnvelope;

// Expected labels are translated with the stored language setting, so the tests don't depend on
// the wording of one language.
std::string label(languages::TextId id) {
  return std::string(languages::translate(local_settings::load_local_settings().language, id));
}

TEST(PeerRecord, AbsentTextsFallBackToWhatTheContactShowed) {
  const PeerProfileRequest request{"u-9", "  Bo Contact ", " Engineer ", "", "", "x-tavik-token"};
  struct Case {
    std::optional<std::string> name_sent, headline_sent;
    PeerProfileRequest request;
    std::string name, headline;
  };
  // In turn: nothing sent, so the contact's texts are used and trimmed; both sent, so the service
  // wins; nothing sent and a blank contact name, so the user id becomes the name while the
  // headline stays empty.
  const Case cases[] = {
      {std::nullopt, std::nullopt, request, "Bo Contact", "Engineer"},
      {"Bo Service", "Lead", request, "Bo Service", "Lead"},
      {std::nullopt, std::nullopt, PeerProfileRequest{"u-9", "   ", "", "", "", ""}, "u-9", ""},
  };
  for (const auto& c : cases) {
    core::user_profile::PeerProfileData data;
    data.display_name = c.name_sent;
    data.headline = c.headline_sent;
    const auto p = peer_profile_from_data(data, c.request);
    EXPECT_EQ(p.display_name, c.name);
    EXPECT_EQ(p.headline, c.headline);
    EXPECT_TRUE(p.public_email.empty() && p.telephone.empty() && p.website.empty() && p.description.empty());
    EXPECT_FALSE(p.picture_source || p.banner_source);
    EXPECT_EQ(p.banner_anchor, profile::kCentreAnchor);
  }
}

// The headline of spaces yields no line at all, and the website loses its outer spaces. The
// description follows after a single line break, and an empty profile gives an empty string.
TEST(PeerDetailLines, KeepOnlyNonBlankDetailsTrimmed) {
  PeerProfile only_phone;
  only_phone.telephone = "+44 2";
  EXPECT_EQ(peer_profile_detail_lines(only_phone), label(texts::calendar::telephone) + ": +44 2");
  PeerProfile spaced;
  spaced.headline = "   ";
  spaced.website = "  https://bo.example ";
  spaced.description = "Notes";
  EXPECT_EQ(peer_profile_detail_lines(spaced), label(texts::calendar::website) + ": https://bo.example\n" +
                                                   label(texts::event::description) + ": Notes");
  EXPECT_EQ(peer_profile_detail_lines(PeerProfile{}), "");
}

class PeerProfileTest : public profile::ProfileTest {
 protected:
  void SetUp() override {
    ProfileTest::SetUp();
    peers = std::make_unique<tavik::testing::FakePeerProfiles>(server());
    tavik::testing::FakePeer bo;
    // This peer has no headline, website or description. The two images differ in size, so a
    // mix-up between picture and banner would show in the width.
    bo.display_name = "Bo";
    bo.telephone = "+44 2";
    bo.picture = profile::test_png(10, 10, 50);
    bo.banner = profile::test_png(30, 10, 80);
    bo.anchor_x = "40";
    peers->set_peer("u-bo", bo);
    core::kd_core::client_state_lock()->session_stage = core::kd_core::SessionStage::ServicesReady;
  }
  // Replaces the selection as the contacts page would; the load itself starts with the next
  // frame().
  void select(const std::string& id) { *peer.selected = PeerProfileRequest{id, "Contact " + id, "", "", "", ""}; }
  /// One frame of the host: the start step, then the result when the load ended.
  bool frame() {
    peer_profile_start(peer);
    // Waiting here makes the test repeatable: a load started above has ended before its result is
    // asked for.
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    return peer_profile_apply(peer, handles.overlay);
  }
  std::unique_ptr<tavik::testing::FakePeerProfiles> peers;
  PeerProfileHandles peer;
};

TEST_F(PeerProfileTest, AContactLoadsOnceWithImagesAndItsAnchor) {
  select("u-bo");
  ASSERT_TRUE(frame());
  EXPECT_EQ(peers->requests(), (std::vector<std::vector<std::string>>{{"u-bo"}}));
  const auto snap = peer_profile_snapshot(*peer.state);
  ASSERT_TRUE(snap.profile);
  EXPECT_EQ(snap.profile->display_name, "Bo");
  EXPECT_TRUE(snap.status.empty());
  ASSERT_TRUE(snap.profile->picture_image && snap.profile->banner_image);
  EXPECT_EQ(snap.profile->banner_image->width, 30u);
  // The service sends the anchor as the text "40", a percentage, which the record holds as the
  // fraction 0.4.
  EXPECT_FLOAT_EQ(snap.profile->banner_anchor[0], 0.4f);
  // Leaving and coming back for the same peer loads nothing new.
  EXPECT_FALSE(frame());
  EXPECT_EQ(peers->requests().size(), 1u);
  EXPECT_EQ(peer_profile_snapshot(*peer.state).revision, snap.revision);
}

TEST_F(PeerProfileTest, AFailureIsShownOnceAndRetriedOnlyForAnotherPeer) {
  // The scripted failure is meant for the first request; the later ones get the fake's usual
  // answers.
  peers->script(FakeEnvelope::failure("API_PeerProfile", "Refused"));
  select("u-bo");
  ASSERT_TRUE(frame());
  // A refusal that gives no reason reads as the profile's own failure; the
  // operation's name stays in the log.
  EXPECT_EQ(peer_profile_snapshot(*peer.state).status, label(texts::program::profile_request_failed));
  EXPECT_EQ(dialogs_queued(), 1u);
  // The same peer is still selected, so the failed load keeps its claim and no second request goes
  // out.
  EXPECT_FALSE(frame());
  EXPECT_EQ(peers->requests().size(), 1u);
  select("u-other");
  frame();
  // Choosing another peer in between cleared the claim. The three requests are the refused one for
  // u-bo, one for u-other and the new one for u-bo, which succeeds.
  select("u-bo");
  ASSERT_TRUE(frame());
  EXPECT_EQ(peers->requests().size(), 3u);
  EXPECT_TRUE(peer_profile_snapshot(*peer.state).profile);
}

}  // namespace
}  // namespace qim_app_shared::pages::peer_profile
