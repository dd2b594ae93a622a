/*
 * Follows the pull-to-refresh state through its life: a drag begun at the top builds progress, a
 * release past the threshold calls the refresh callback, and the done flag lets the band close
 * again. Times are passed in explicitly, so each animation is checked at chosen instants without
 * waiting.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelListView/refresh_feedback/refresh_feedback.h"

namespace qim::vantrel_widgets::vantrel_list_view {
namespace {

using std::chrono::milliseconds;

// The callback captures `this`, so a Pull must not be moved. `feedback` comes last, after the
// members its callback writes to.
struct Pull {
  int calls = 0;
  DoneFlag done;
  RefreshFeedback feedback{[this](DoneFlag d) {
                             ++calls;
                             done = std::move(d);
                           },
                           64.0f, 112.0f};
};

// Progress is raw * 112 / (raw + 112), which nears 112 but doesn't reach it. Solved for the
// threshold of 64, it takes a raw pull of 64 * 112 / 48 = 149.33.
TEST(RefreshFeedback, ProgressApproachesTheMaximum) {
  struct Case {
    float raw, progress;
  } cases[] = {{112, 56}, {0, 0}, {64.0f * 112 / 48, 64}, {1e6f, 112.0f * 1e6f / (1e6f + 112)}};
  for (const auto& c : cases) {
    Pull p;
    p.feedback.begin_drag(true);
    EXPECT_TRUE(p.feedback.pull(-c.raw) || c.raw == 0);
    EXPECT_NEAR(p.feedback.progress(), c.progress, 1e-3);
  }
}

TEST(RefreshFeedback, ReleasePastTheThresholdRefreshesOnce) {
  Pull p;
  const Instant t0{};
  p.feedback.begin_drag(true);
  p.feedback.pull(-150.0f);  // progress 64.12
  EXPECT_TRUE(p.feedback.release(false, t0));
  EXPECT_EQ(p.calls, 1);
  p.feedback.advance(t0 + milliseconds(240));
  // The band settles at its resting height in 240 ms and stays there until the flag is set.
  EXPECT_EQ(p.feedback.progress(), 52.0f);
  EXPECT_TRUE(p.feedback.refreshing());
  // A refresh already running ignores further pulls.
  p.feedback.begin_drag(true);
  EXPECT_FALSE(p.feedback.pull(-200.0f));
  EXPECT_FALSE(p.feedback.release(false, t0 + milliseconds(300)));
  EXPECT_EQ(p.calls, 1);
  p.done->store(true);
  // The flag is noticed by advance(), so the closing animation starts at 400 ms and ends 240 ms
  // later.
  p.feedback.advance(t0 + milliseconds(400));
  EXPECT_FALSE(p.feedback.refreshing());
  p.feedback.advance(t0 + milliseconds(640));
  EXPECT_EQ(p.feedback.progress(), 0.0f);
  EXPECT_FALSE(p.feedback.indicator_held());
}

TEST(RefreshFeedback, ShortPullsAndLateStartsDoNotRefresh) {
  const Instant t0{};
  Pull shortp;
  shortp.feedback.begin_drag(true);
  shortp.feedback.pull(-140.0f);  // progress 62.2
  EXPECT_FALSE(shortp.feedback.release(false, t0));
  shortp.feedback.advance(t0 + milliseconds(120));
  // Halfway through the 240 ms, (1 - 0.5)^3 = 0.125 of the progress remains.
  EXPECT_NEAR(shortp.feedback.progress(), 62.22f * 0.125f, 0.01f);
  shortp.feedback.advance(t0 + milliseconds(240));
  EXPECT_EQ(shortp.feedback.progress(), 0.0f);

  Pull away;
  away.feedback.begin_drag(false);
  EXPECT_FALSE(away.feedback.pull(-300.0f));
  EXPECT_FALSE(away.feedback.release(false, t0));

  Pull cancelled;
  cancelled.feedback.begin_drag(true);
  cancelled.feedback.pull(-300.0f);
  // The pull of 300 reaches progress 81.6, past the threshold, but a cancelled drag must not
  // refresh.
  EXPECT_FALSE(cancelled.feedback.release(true, t0));
  EXPECT_EQ(shortp.calls + away.calls + cancelled.calls, 0);
}

TEST(RefreshFeedback, PullingBackClosesTheBandFirst) {
  Pull p;
  p.feedback.begin_drag(true);
  p.feedback.pull(-112.0f);
  EXPECT_EQ(p.feedback.take_back(40.0f), 0.0f);
  EXPECT_EQ(p.feedback.raw_pull(), 72.0f);
  // Only the remaining 72 of raw pull can be taken back, so 28 of the 100 are left to scroll the
  // content.
  EXPECT_EQ(p.feedback.take_back(100.0f), 28.0f);
  EXPECT_EQ(p.feedback.progress(), 0.0f);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_list_view
