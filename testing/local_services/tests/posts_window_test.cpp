// The posts page of `./scripts/run --local` in a real window: the app
// menu's "Posts" entry opens it on its "All Posts" tab with the posts the
// services hold, its "Following" tab shows the other feed, and the menu's
// "Calendar" entry leads back to the month.

#include <gtest/gtest.h>

#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class PostsWindowRun : public LocalServicesWindowRun {
 protected:
  /// Whether the chosen tab's underline runs under the point `x` of the tabs' row.
  bool underlined(int x) const {
    for (int yy = 125; yy <= 140; ++yy) {
      if (pixel(x, yy).near(kSwitchOn, 30)) return true;
    }
    return false;
  }
  /// The tabs under the app bar: "All Posts" on the left, "Following" on the right.
  static constexpr int kAllPostsX = 200, kFollowingX = 621, kTabsY = 103;
};

TEST_F(PostsWindowRun, TheMenusPostsEntryOpensBothFeedsWithTheServicesPostsAndTheMenuLeadsBack) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  EXPECT_FALSE(shows("All Posts"));

  // The services hold 45 posts in the whole feed ("all-0" on) and 12 in
  // the followed one ("follow-0" on); a feed loads 20 at first.
  const bool opened = open_drawer_entry(kPostsEntry, [&] {
    return shows("All Posts") && shows("Following") && shows_part("Loaded 20/45 posts.") &&
           shows_part("Author 0\\nWrites about calendars\\nPost number 0") && shows_part("Post all-0");
  });
  screenshot("posts-all");
  ASSERT_TRUE(opened) << "the menu's Posts entry did not show the services' posts (see screenshots/posts-all.png)";
  ASSERT_TRUE(driven->wait_idle());
  EXPECT_TRUE(underlined(kAllPostsX) && !underlined(kFollowingX)) << "the page did not open on \"All Posts\"";

  const bool following = click_until(kFollowingX, kTabsY, [&] {
    return underlined(kFollowingX) && !underlined(kAllPostsX) && shows_part("Post follow-0");
  });
  screenshot("posts-following");
  ASSERT_TRUE(following) << "the Following tab did not show the followed feed (see screenshots/posts-following.png)";
  EXPECT_TRUE(shows_part("/12 posts.")) << "the Following tab does not count the followed feed";

  // The menu leads back: its Calendar entry shows the month again.
  ASSERT_TRUE(open_drawer_entry(kCalendarEntry, [&] { return pixel(20, 103).near(kMonthWeekdayBand, 8); }))
      << "the menu's Calendar entry did not lead back to the month";
  EXPECT_FALSE(shows("All Posts"));
}

}  // namespace
}  // namespace tavik::testing
