/*
 * Checks how a profile is fetched and brought onto the page, against the fixture's fake profile
 * service. Most tests call profile_load directly and look into the result, which holds either a
 * LoadedProfile or a Failed. The last one goes through the page instead: an update starts the
 * task, settle waits for it, and profile_apply_result brings the outcome into the page state. The
 * service's request log is shared by all steps of a test, so it is cleared wherever only later
 * requests should count.
 */
#include <gtest/gtest.h>

#include "languages/ui_text.h"
#include "pages/profile/network/profile_load.h"
#include "pages/profile/profile_controller.h"
#include "pages/profile/profile_header_link.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/tests/profile_fixture.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace kc = core::kd_core;

std::string status_of(ProfileHandles& h) { return profile_page_snapshot(*h.state).status; }

TEST_F(ProfileTest, LoadReadsTextsIdentityAndBothPictures) {
  auto result = profile_load(kc::current_session_snapshot());
  auto* loaded = std::get_if<LoadedProfile>(&result.value);
  // The streamed text is evaluated only when the assertion fails. On success std::get<Failed>
  // would throw, because the variant then holds a LoadedProfile.
  ASSERT_TRUE(loaded) << failed_text(std::get<Failed>(result.value));
  EXPECT_EQ(result.owner, user);
  EXPECT_EQ(loaded->rows.display_name, "Ada Lovelace");
  EXPECT_EQ(loaded->rows.headline, "Analyst");
  EXPECT_EQ(loaded->rows.description, "Notes on the engine");
  EXPECT_EQ(loaded->rows.extra_text, "");
  ASSERT_TRUE(loaded->rows.public_identity);
  EXPECT_TRUE(loaded->rows.public_identity->complete);
  ASSERT_TRUE(loaded->picture_image);
  ASSERT_TRUE(loaded->banner_image);
  EXPECT_EQ(loaded->banner_anchor, (BannerAnchor{0.5f, 0.25f}));
  ASSERT_TRUE(loaded->basic_answer);
  EXPECT_EQ(loaded->basic_answer->answer().p3[0], "@ada");
  EXPECT_EQ(loaded->basic_answer->answer().p3[9], "|#|");
  const auto log = profiles->log();
  // One whole-profile request is enough when it names the pictures itself, so the dedicated
  // picture operation stays unused.
  EXPECT_EQ(std::count(log.begin(), log.end(), "API_ProfileAll"), 1);
  EXPECT_EQ(std::count(log.begin(), log.end(), "API_ProfilePic"), 0);
  // The media downloads are recognised by the token header that ends their log line: two lines,
  // for the picture and the banner.
  EXPECT_EQ(std::count_if(log.begin(), log.end(),
                          [](const std::string& l) { return l.ends_with("x-tavik-token=media-token"); }),
            2);
}

// Two outcomes are kept apart here. Media that comes back empty or too large leaves no bytes and
// leads to two dedicated requests, while bytes that arrive but are no image stay in picture_bytes
// with no decoded image beside them.
TEST_F(ProfileTest, MediaTheServiceRefusesOrCannotDecodeFallsBackOrKeepsBytes) {
  struct Case {
    tavik::testing::FakeMediaMode mode;
    bool bytes_kept;
    int dedicated_requests;
  };
  const Case cases[] = {
      {tavik::testing::FakeMediaMode::Empty, false, 2},
      {tavik::testing::FakeMediaMode::Oversized, false, 2},
  };
  for (const auto& c : cases) {
    profiles->set_media_mode(c.mode);
    // Without this the second case would also count the two requests of the first and see 4
    // instead of 2.
    profiles->clear_log();
    auto result = profile_load(kc::current_session_snapshot());
    auto* loaded = std::get_if<LoadedProfile>(&result.value);
    ASSERT_TRUE(loaded) << failed_text(std::get<Failed>(result.value));
    EXPECT_EQ(loaded->picture_bytes.has_value(), c.bytes_kept);
    const auto log = profiles->log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "API_ProfilePic") +
                  std::count(log.begin(), log.end(), "API_ProfileBanner"),
              c.dedicated_requests);
  }
  // Bytes that arrive but do not decode are kept, and no fallback is asked.
  profiles->set_media_mode(tavik::testing::FakeMediaMode::Normal);
  // This is a copy, so the change reaches the service only through set_profile.
  auto p = profiles->profile(user);
  p.picture = "not an image";
  profiles->set_profile(user, p);
  profiles->clear_log();
  auto result = profile_load(kc::current_session_snapshot());
  auto& loaded = std::get<LoadedProfile>(result.value);
  EXPECT_EQ(loaded.picture_bytes, "not an image");
  EXPECT_FALSE(loaded.picture_image);
  const auto log = profiles->log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "API_ProfilePic"), 0);
}

TEST_F(ProfileTest, PicturesNamedOnlyByTheDedicatedOperationsAreFetchedFromThere) {
  auto p = profiles->profile(user);
  // The whole-profile answer now leaves the media out, so the load has to ask the dedicated
  // operations. The images and the banner anchor must come out the same as in the ordinary load.
  p.media_in_whole_profile = false;
  profiles->set_profile(user, p);
  auto result = profile_load(kc::current_session_snapshot());
  auto& loaded = std::get<LoadedProfile>(result.value);
  ASSERT_TRUE(loaded.picture_source);
  EXPECT_EQ(loaded.picture_source->url, profiles->media_url(user, false));
  EXPECT_TRUE(loaded.picture_image);
  EXPECT_TRUE(loaded.banner_image);
  EXPECT_EQ(loaded.banner_anchor, (BannerAnchor{0.5f, 0.25f}));
}

TEST_F(ProfileTest, WholeProfileRefusalFailsTheLoad) {
  // The scripted text "Nope" must not reach the user; the expected message is the page's own
  // translated one.
  profiles->script("API_ProfileAll", tavik::testing::FakeEnvelope::failure("API_ProfileAll", "Nope"));
  auto result = profile_load(kc::current_session_snapshot());
  ASSERT_TRUE(std::holds_alternative<Failed>(result.value));
  // A refusal that gives no code reads as the profile's own failure.
  EXPECT_EQ(failed_text(std::get<Failed>(result.value)), languages::ui_text(texts::program::profile_request_failed));
}

// Follows the page through two visits. The first has nothing to show and reads "Loading
// profile...", while the second shows the header's copy first and reads "Refreshing profile..."
// until the new answer is applied.
TEST_F(ProfileTest, OpeningThePageShowsTheCachedProfileThenRefreshes) {
  // A first visit fills the drawer header and its picture cache.
  profile_page_update(handles);
  EXPECT_EQ(status_of(handles), "Loading profile...");
  // The update above already occupies the slot. A second start is refused with an error and does
  // not replace the running load.
  EXPECT_EQ(profile_start_load(handles.slot, kc::current_session_snapshot()).error().message,
            "task already in progress");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(handles.slot->result()->value().owner == user);
  ASSERT_TRUE(profile_apply_result(handles));
  EXPECT_EQ(status_of(handles), "Profile loaded.");
  ASSERT_TRUE(header_profile_for_user(handles));

  // Another page state (a new window) opens from the header's copy at once.
  handles.state = std::make_shared<ProfilePageState>();
  // The count of API_ProfileAll further down is then 1 for the refresh alone, without the first
  // visit's request.
  profiles->clear_log();
  profile_page_update(handles);
  // Taken before settle, so these rows and images can only come from the cached copy, not from the
  // refresh.
  const auto view = profile_page_snapshot(*handles.state);
  EXPECT_EQ(view.rows.headline, "Analyst");
  ASSERT_TRUE(view.loaded);
  EXPECT_TRUE(view.loaded->picture_image);
  EXPECT_TRUE(view.loaded->banner_image);
  EXPECT_EQ(view.status, "Refreshing profile...");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(profile_apply_result(handles));
  EXPECT_EQ(status_of(handles), "Profile loaded.");
  const auto log = profiles->log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "API_ProfileAll"), 1);
  // The page does not load again while it stays loaded.
  profile_page_update(handles);
  EXPECT_FALSE(handles.slot->in_flight());
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
