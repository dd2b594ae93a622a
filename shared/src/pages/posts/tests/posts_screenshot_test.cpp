// The posts page as the window draws it: the tab bar over the "All Posts"
// feed with its header card and post cards, saved under "screenshots".

#include <gtest/gtest.h>

#include "pages/posts/posts_views.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"

namespace qim_app_shared::pages::posts {
namespace {

namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

/// The page in a stretching column with `count` posts loaded in the first feed.
PostsViews first_feed_page(vc::VantrelController& c, PostsPageState& page, int count) {
  vw::vantrel_flex::FlexLayout stretch;
  stretch.cross_alignment = vw::vantrel_flex::CrossAlignment::Stretch;
  const auto root = vc::controller_insert_widget(c, std::nullopt, {0, 0, 2, 2}, {},
                                                 std::make_unique<vw::vantrel_flex::VantrelColumn>(stretch));
  {
    std::lock_guard lock(page.caches->mutex);
    auto& cache = page.caches->feeds[0];
    for (int i = 0; i < count; ++i) {
      cache.posts.push_back(Post{"p-" + std::to_string(i), "A note about week " + std::to_string(i),
                                 "2026-12-0" + std::to_string(i % 9 + 1), "Dana Demo", "Planner of quiet weeks", "3",
                                 "1", "0", "2", "40"});
    }
    cache.total = count;
    ++cache.revision;
  }
  const std::string n = std::to_string(count);
  posts_set_feed_status(*page.status, PostsFeed::All, "Loaded " + n + "/" + n + " posts.");
  auto views = posts_views_build(c, root, page, std::make_shared<std::size_t>(0));
  posts_page_sync(page, c, views.lists[0], PostsFeed::All, views.rows[0]);
  return views;
}

TEST(PostsScreenshot, TheFirstFeedShowsItsHeaderAndPosts) {
  tavik::testing::PageScreenshot shot(600, 700);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  PostsPageState page;
  const auto views = first_feed_page(*shot.controller, page, 6);
  shot.frame();
  shot.frame();
  ASSERT_FALSE(shot.health->lost_reason());
  ASSERT_TRUE(shot.save("posts_page", TAVIK_BINARY_DIR));
  EXPECT_GT(shot.dark_pixels(0, 44, 160), 50u);     // the tab labels
  EXPECT_GT(shot.dark_pixels(60, 400, 140), 300u);  // the header and post texts
}

// Scrolled posts pass under the tab bar, not over it: the bar's pixels are
// the same before and after the feed moves.
TEST(PostsScreenshot, ScrolledPostsStayBelowTheTabBar) {
  tavik::testing::PageScreenshot shot(600, 400);
  ASSERT_TRUE(shot.context) << shot.context.error().message;
  auto& c = *shot.controller;
  PostsPageState page;
  const auto views = first_feed_page(c, page, 12);
  shot.frame();
  shot.frame();
  constexpr std::uint32_t kBar = 40;  // above the selected tab's indicator
  const std::vector<std::uint8_t> before(shot.px.begin(), shot.px.begin() + std::size_t(kBar) * shot.w * 4);
  bool moved = false;
  for (int step = 0; step < 6; ++step) moved = vc::controller_scroll_widget(c, views.lists[0], 0.13f).moved || moved;
  ASSERT_TRUE(moved);
  shot.frame();
  shot.frame();
  std::size_t changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) changed += before[i] != shot.px[i];
  EXPECT_EQ(changed, 0u);
  EXPECT_GT(shot.dark_pixels(60, 400, 140), 300u);  // the posts scrolled into view
}

}  // namespace
}  // namespace qim_app_shared::pages::posts
