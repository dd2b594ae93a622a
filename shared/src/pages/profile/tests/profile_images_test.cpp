/*
 * Checks how profile images move between pushes, the page, the header and the picture cache, using
 * the loopback fakes of the base fixture. An edit push, or a small-picture reply stored in the
 * session, leads to a download in a slot; the test waits for the task, and a separate call then
 * takes the result. The page and the header's small picture have slots of their own, while the
 * cache is reached through handles.header for both.
 */
#include <gtest/gtest.h>

#include "pages/profile/header_small_picture.h"
#include "pages/profile/profile_controller.h"
#include "pages/profile/profile_images.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_session_link.h"
#include "pages/profile/tests/profile_fixture.h"
#include "testing/client_fixtures/wire_frame.h"

namespace qim_app_shared::pages::profile {
namespace {

namespace kc = core::kd_core;
using tavik::testing::FakeEnvelope;
using tavik::testing::wire_frame;

// The change a successful push tells, as the realtime connection hands it on.
core::user_profile::ProfileMediaPush change_of(const FakeEnvelope& push) {
  // Sends the envelope through the wire format and the decoder. If decoding fails, the test is
  // marked failed with the operation's name and goes on with a default change instead of reading
  // an empty result.
  auto change = core::user_profile::profile_media_push_decode(wire_frame(push));
  EXPECT_TRUE(change) << push.req;
  return change.value_or(core::user_profile::ProfileMediaPush{});
}

class ProfileImages : public ProfileTest {
 protected:
  // A failed ASSERT leaves only this helper, not the test that called it.
  void load() {
    profile_page_update(handles);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(profile_apply_result(handles));
  }
  // Stays true after the decoded images are dropped, as the account-change test shows, so it does
  // not tell whether a decoded image is at hand.
  bool cached(const std::string& key) {
    return handles.header->with_pictures([&](PictureCache& c) { return picture_cache_contains(c, key); });
  }
};

TEST_F(ProfileImages, APushedPictureReachesThePageAndTheHeader) {
  load();
  auto p = profiles->profile(user);
  // Sixteen pixels wide against the fixture's eight, so the width checks tell the pushed picture
  // from the one loaded first.
  p.picture = test_png(16, 16, 10);
  profiles->set_profile(user, p);
  handles.state->with([](ProfilePageFields& f) { f.rows.headline = "typed"; });
  ASSERT_TRUE(profile_dispatch_media_push(handles, change_of(profiles->push_envelope("SAPI_ProfilePicEdit", user))));
  auto view = profile_page_snapshot(*handles.state);
  EXPECT_EQ(view.status, "Profile image updated.");
  EXPECT_FALSE(view.loaded->picture_image);
  EXPECT_EQ(handles.slot->status(), "Loading profile image...");
  ASSERT_TRUE(settle());
  ASSERT_TRUE(profile_apply_result(handles));
  view = profile_page_snapshot(*handles.state);
  ASSERT_TRUE(view.loaded->picture_image);
  EXPECT_EQ(view.loaded->picture_image->width, 16u);
  EXPECT_EQ(view.rows.headline, "typed");  // image events leave the texts alone
  const auto image = handles.header->with_pictures(
      [&](PictureCache& c) { return picture_cache_decoded(c, profile_picture_key(user), 512); });
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 16u);
}

TEST_F(ProfileImages, BannerPushAnchorsAndDeletionsClearOneKind) {
  load();
  auto push = profiles->push_envelope("SAPI_ProfileBannerEdit", user);
  // Each anchor part is read by itself: 0.25 is kept, while x is no number and falls back to the
  // centre, 0.5.
  push.p3 = {"0.25", "x"};
  ASSERT_TRUE(profile_dispatch_media_push(handles, change_of(push)));
  auto view = profile_page_snapshot(*handles.state);
  EXPECT_EQ(view.loaded->banner_anchor, (BannerAnchor{0.25f, 0.5f}));
  EXPECT_EQ(view.loaded->banner_source->token_header, "x-tavik-token");
  ASSERT_TRUE(settle());
  profile_apply_result(handles);
  EXPECT_TRUE(profile_page_snapshot(*handles.state).loaded->banner_image);

  // The deletion carries no account and is not waited for: page and cache have changed by the time
  // the dispatch returns.
  const FakeEnvelope deleted{.req = "SAPI_ProfileBannerDelete", .p1 = "Success"};
  ASSERT_TRUE(profile_dispatch_media_push(handles, change_of(deleted)));
  view = profile_page_snapshot(*handles.state);
  EXPECT_FALSE(view.loaded->banner_image);
  EXPECT_EQ(view.loaded->banner_anchor, kCentreAnchor);
  EXPECT_TRUE(view.loaded->picture_image);
  EXPECT_EQ(view.status, "Profile image deleted.");
  EXPECT_FALSE(cached(profile_banner_key(user)));
  EXPECT_TRUE(cached(profile_picture_key(user)));
}

TEST_F(ProfileImages, AResultForAnotherAccountIsDroppedWithItsDialog) {
  ASSERT_TRUE(handles.slot->start("x"));
  // The slot's current generation is passed, so the result is not stale and only the account
  // differs. Applying still returns true, but neither the status nor a dialog shows the failure.
  handles.slot->finish(handles.slot->generation(), ProfileTaskResult{"someone-else", Failed{"boom"}});
  EXPECT_TRUE(profile_apply_result(handles));
  EXPECT_EQ(profile_page_snapshot(*handles.state).status, "");
  EXPECT_EQ(dialogs_queued(), 0u);
}

TEST_F(ProfileImages, AnAccountChangeEmptiesThePageAndDropsDecodedPictures) {
  load();
  ASSERT_TRUE(handles.slot->start("running"));
  profile_reset_for_account(handles);
  EXPECT_FALSE(handles.slot->in_flight());
  const auto view = profile_page_snapshot(*handles.state);
  EXPECT_FALSE(view.loaded);
  EXPECT_EQ(view.rows, ProfileRows{});
  EXPECT_TRUE(handles.header->with_pictures([](PictureCache& c) { return c.decoded.empty(); }));
  // The encoded pictures stay: they are keyed by account.
  EXPECT_TRUE(cached(profile_picture_key(user)));
}

TEST_F(ProfileImages, ReconnectReloadsOnlyAnUneditedPage) {
  load();
  // Removes the first load's request, so the single API_ProfileAll counted at the end covers both
  // refresh attempts: none while edited, one after.
  profiles->clear_log();
  handles.state->with([](ProfilePageFields& f) { f.edited = true; });
  profile_refresh_after_reconnect(handles);
  profile_page_update(handles);
  EXPECT_FALSE(handles.slot->in_flight());
  handles.state->with([](ProfilePageFields& f) { f.edited = false; });
  profile_refresh_after_reconnect(handles);
  profile_page_update(handles);
  EXPECT_EQ(profile_page_snapshot(*handles.state).status, "Refreshing profile...");
  ASSERT_TRUE(settle());
  profile_apply_result(handles);
  const auto log = profiles->log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "API_ProfileAll"), 1);
}

TEST_F(ProfileImages, HeaderSmallPictureDownloadsAndPausesAfterAFailure) {
  const auto url = profiles->media_url(user, false);
  // The first text is the token, sent in both headers checked below, and the third is the address.
  // The wrong token makes the download fail, which starts the pause.
  FakeEnvelope answer{.req = "API_ProfileSmallPic", .p1 = "Success", .p3 = {"wrong-token", "", url}};
  kc::client_state_lock()->profile_small_pic_reply = wire_frame(answer);
  sync_profile_header_from_session(handles);
  auto now = std::chrono::system_clock::now();
  handles.utc_now = [&] { return now; };
  const std::string key = profile_small_picture_key(user);

  header_start_small_picture_download(handles);
  // Started: in flight, or already done on a quick loopback.
  ASSERT_TRUE(handles.header_picture->slot->busy());
  core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
  ASSERT_TRUE(header_take_small_picture_result(handles));
  EXPECT_FALSE(cached(key));
  const auto failed_at = now;
  const std::string path = "/media/" + user + "/picture";
  auto gets = [&] { return server().request_count(path); };
  const auto before = gets();
  struct Case {
    int seconds;
    bool starts;
  };
  // The clock stands still during the download, so the pause counts from failed_at: 29 seconds
  // later nothing starts, at 30 the next try does. The request count below confirms one extra
  // fetch.
  for (const Case c : {Case{29, false}, Case{30, true}}) {
    now = failed_at + std::chrono::seconds(c.seconds);
    header_start_small_picture_download(handles);
    EXPECT_EQ(handles.header_picture->slot->in_flight(), c.starts) << c.seconds;
  }
  core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
  header_take_small_picture_result(handles);
  EXPECT_EQ(gets(), before + 1);
  const auto sent = server().requests(path).back();
  EXPECT_EQ(sent.header("x-tavik-token"), "wrong-token");
  EXPECT_EQ(sent.header("x-media-token"), "wrong-token");

  // No second sync is made: the start call picks up the new token from the session's reply. The
  // second failure happened at 30 seconds, so 31 more, 61 in all, gets past its pause too.
  answer.p3[0] = "media-token";
  kc::client_state_lock()->profile_small_pic_reply = wire_frame(answer);
  now += std::chrono::seconds(31);
  header_start_small_picture_download(handles);
  core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
  ASSERT_TRUE(header_take_small_picture_result(handles));
  EXPECT_TRUE(cached(key));
  header_start_small_picture_download(handles);
  EXPECT_FALSE(handles.header_picture->slot->in_flight());
}

TEST_F(ProfileImages, AnAnnouncedNewPictureLoadsAgainOverTheCachedOne) {
  kc::client_state_lock()->profile_small_pic_reply =
      wire_frame({.req = "API_ProfileSmallPic", .p1 = "Success", .p3 = {"media-token", "", profiles->media_url(user, false)}});
  sync_profile_header_from_session(handles);
  const std::string path = "/media/" + user + "/picture";
  const auto gets = [&] { return server().request_count(path); };
  // The result of taking is not asserted, because a fetch of a cached picture starts no download
  // and has nothing to take.
  const auto fetch = [&] {
    header_start_small_picture_download(handles);
    core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10));
    header_take_small_picture_result(handles);
  };
  fetch();
  ASSERT_TRUE(cached(profile_small_picture_key(user)));
  const auto first = gets();
  fetch();
  EXPECT_EQ(gets(), first) << "a cached picture is not loaded again";

  // The same address, new bytes behind it: only the announcement tells.
  header_small_picture_changed(handles);
  // The announcement overrides the cached copy for one download; once that has finished, the cache
  // answers again and the count stays at first + 1.
  fetch();
  EXPECT_EQ(gets(), first + 1);
  EXPECT_TRUE(cached(profile_small_picture_key(user)));
  fetch();
  EXPECT_EQ(gets(), first + 1) << "once per announcement";
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
