/*
 * Runs the posts page against a fake service, from sign-in to the mounted rows, and checks the
 * card and header texts on their own. A load started in one frame is applied in the next, so most
 * page tests call frame() twice before they look at loaded posts. Scrolling is imitated by writing
 * a visible range into the feed's cells, and the fake's recorded requests show what was asked.
 */
#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/replies.h"
#include "languages/ui_text.h"
#include "pages/posts/posts_feed_rows.h"
#include "pages/posts/posts_views.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/client_fixtures/wire_frame.h"
#include "testing/fake_profile/fake_posts.h"
#include "ui_common/page_root.h"
#include "vantrel_controller/controller_table.h"

namespace qim_app_shared::pages::posts {
namespace {

namespace vc = qim::vantrel_controller;
using tavik::testing::FakeEnvelope;

class PostsPageTest : public tavik::testing::ClientServicesTest {
 protected:
  // The base set-up runs first because the fake posts service is attached to its server.
  void SetUp() override {
    ClientServicesTest::SetUp();
    fake = std::make_unique<tavik::testing::FakePosts>(server());
    c = vc::controller_new({800, 600, 1});
    root = ui_common::empty_page_root(*c, {0, 0, 1, 1});
    views = posts_views_build(*c, root.content, page, std::make_shared<std::size_t>(0));
  }
  void TearDown() override {
    // Waits for running loads before the base class takes down what they may still use.
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    ClientServicesTest::TearDown();
  }
  /// One frame of the page, after the loads it started have ended.
  void frame() {
    // The wait lets loads finish but does not apply them: their results stay in the slots until
    // the next posts_views_sync.
    posts_views_sync(*c, views, page);
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  }
  std::string status(PostsFeed feed) {
    std::lock_guard lock(page.status->mutex);
    return page.status->status[std::size_t(feed)];
  }
  std::vector<tavik::testing::FakeTexts> asked(PostsFeed feed) {
    return fake->requests(feed == PostsFeed::Following ? "API_PostsListFollowing" : "API_PostsListAll");
  }
  // Pretends that rows 0 to `last` are visible; `last` is the value posts_load_more compares with
  // the number of loaded posts.
  void show_rows_up_to(PostsFeed feed, std::uint64_t last) {
    page.ranges[std::size_t(feed)].range->set(VisibleRange{0, last, last + 1, 100});
  }
  std::unique_ptr<tavik::testing::FakePosts> fake;
  std::unique_ptr<vc::VantrelController> c;
  qim::vantrel_templates::MountedTemplate root;
  PostsPageState page;
  PostsViews views;
};

TEST_F(PostsPageTest, SignedInBothFeedsLoadTheirFirstPageInOneFrame) {
  sign_in();
  // Calls the sync directly, since frame() would also wait and the test wants to see the page with
  // its loads just started.
  posts_views_sync(*c, views, page);
  EXPECT_TRUE(page.slots[0]->in_flight() && page.slots[1]->in_flight());
  EXPECT_EQ(status(PostsFeed::All), "Loading posts...");
  EXPECT_EQ(status(PostsFeed::Following), "Loading posts...");
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  // Each request carries the offset and the page size as text: one request per feed, from 0, for
  // 20 posts.
  for (const auto feed : kPostsFeeds) EXPECT_EQ(asked(feed), (std::vector<tavik::testing::FakeTexts>{{"0", "20"}}));
  frame();
  EXPECT_EQ(status(PostsFeed::All), "Loaded 20/45 posts.");
  // Following repeats one id: eleven distinct posts of twelve.
  EXPECT_EQ(status(PostsFeed::Following), "Loaded 11/12 posts.");
  // The header and 20 cards. No trailing row is mounted, because posts are there and no load is
  // running.
  EXPECT_EQ(vc::controller_children_of(*c, views.lists[0]).size(), 1u + 20u);
  // Nothing changed: the rows stay as they are.
  const auto rebuilt = views.rows[0].rows_rebuilt;
  // With status, figures and revision unchanged, posts_page_sync returns early and the running
  // total of mounted rows stands still.
  frame();
  EXPECT_EQ(views.rows[0].rows_rebuilt, rebuilt);
}

TEST_F(PostsPageTest, ScrollingNearTheEndLoadsTheNextPage) {
  sign_in();
  frame();
  frame();
  // Both sides of the limit for 20 loaded posts: 16 is not past 20 - 4 and asks for nothing, 17 is
  // and makes the second request.
  for (const std::uint64_t last : {16u, 17u}) {
    show_rows_up_to(PostsFeed::All, last);
    posts_load_more(page, PostsFeed::All);
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    EXPECT_EQ(asked(PostsFeed::All).size(), last == 17 ? 2u : 1u) << last;
  }
  EXPECT_EQ(asked(PostsFeed::All).back(), (tavik::testing::FakeTexts{"20", "20"}));
  // Nothing has applied the result yet, so the status is still the one written when the load
  // began.
  EXPECT_EQ(status(PostsFeed::All), "Loading more posts... 20/45 loaded.");
  frame();
  EXPECT_EQ(status(PostsFeed::All), "Loaded 40/45 posts.");
}

TEST_F(PostsPageTest, AFailedLoadMoreWaitsForTheListToMove) {
  sign_in();
  frame();
  frame();
  fake->script("API_PostsListAll", FakeEnvelope::failure("API_PostsListAll", "Busy"));
  show_rows_up_to(PostsFeed::All, 18);
  // This frame starts the load that will fail; the next one takes the failure and stores the range
  // ending at 18 as the hold.
  frame();
  frame();
  EXPECT_EQ(status(PostsFeed::All).rfind("Failed to load posts: ", 0), 0u) << status(PostsFeed::All);
  // Why, in a sentence: never the operation's name.
  EXPECT_EQ(status(PostsFeed::All).find("API_"), std::string::npos) << status(PostsFeed::All);
  // The range does not move, so the hold stops each of these frames, and the count stays at the
  // first load plus the failed one.
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_EQ(asked(PostsFeed::All).size(), 2u);
  // A range ending at 19 differs from the held one, which is enough to release it and ask a third
  // time.
  show_rows_up_to(PostsFeed::All, 19);
  frame();
  EXPECT_EQ(asked(PostsFeed::All).size(), 3u);
}

TEST_F(PostsPageTest, SignedOutNothingIsAskedAndTheFeedsSaySo) {
  frame();
  for (const auto feed : kPostsFeeds) {
    EXPECT_EQ(status(feed), "Sign in to load posts.");
    EXPECT_TRUE(asked(feed).empty());
  }
  // The header and the "No posts in this feed." line.
  EXPECT_EQ(vc::controller_children_of(*c, views.lists[1]).size(), 2u);
}

// Only the first feed's request is rejected, yet both feeds must start over, because the reset
// follows the session's user and not a single feed.
TEST_F(PostsPageTest, ARejectedSessionSignsOutAndTheFeedsStartOver) {
  sign_in();
  fake->script("API_PostsListAll", FakeEnvelope::failure("API_PostsListAll", "210232"));
  frame();
  frame();
  EXPECT_FALSE(core::kd_core::current_session_snapshot().signed_in());
  // This frame runs with no user signed in, so the feeds end up cleared and their status asks for
  // a sign-in.
  frame();
  EXPECT_EQ(status(PostsFeed::All), "Sign in to load posts.");
  std::lock_guard lock(page.caches->mutex);
  EXPECT_TRUE(page.caches->feeds[1].posts.empty());
}

TEST(PostCardText, FillsMissingPartsWithTheirPlaceholders) {
  // The text arrives with spaces around it and is expected trimmed on the card. With neither id
  // nor creation time, the last line is left out.
  const auto bare = tavik::testing::wire_frame({.p3 = {"post", "", "", " Hello ", ""}});
  EXPECT_EQ(posts_post_card_text(core::posts::post_from_envelope(bare)), "Unknown author\nHello\nLikes   Support   Laugh   Comments   Impressions ");
  // The author line is a single space and must not produce a line of its own. The 5 among the
  // counts does not appear on the card.
  const auto full = tavik::testing::wire_frame(
      {.p3 = {"post", "p-1", "a", "", "2026-12-01"}, .p4 = {{"1", "2", "3"}, {"4", "5", "6"}, {}, {"Ada", " "}}});
  EXPECT_EQ(posts_post_card_text(core::posts::post_from_envelope(full)),
            "Ada\n[No post text]\nLikes 1  Support 2  Laugh 3  Comments 4  Impressions 6\nPost p-1  Created 2026-12-01");
}

// The feed's header counts its posts in the form the language gives the
// total: one post, two posts.
TEST(PostsHeader, TheLoadedCountAgreesWithTheTotal) {
  using L = languages::Language;
  // 1 of 2 reads "posts" and 1 of 1 "post": the total decides the form, not the loaded count.
  struct Case {
    L language;
    std::uint64_t count, total;
    const char* line;
  } cases[] = {
      {L::en, 1, 1, "Loaded 1/1 post"},
      {L::en, 1, 2, "Loaded 1/2 posts"},
      {L::en, 20, 21, "Loaded 20/21 posts"},
      {L::ru, 1, 1, "Загружено публикаций: 1/1"},
      {L::pl, 3, 5, "Wczytane posty: 3/5"},
      {L::de, 1, 1, "Beiträge geladen: 1/1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.line);
    languages::set_frame_language(k.language);
    const std::string text = posts_header_text("", k.count, k.total, false);
    // English is restored before the check, so the language does not leak into the next case or
    // another test.
    languages::set_frame_language(L::en);
    // The status passed in is empty, so the text begins with the line break that follows it.
    EXPECT_EQ(text, std::string("\n") + k.line);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::posts
