/*
 * Drives ButtonInputState through openings and closings with instants made by hand, so no test
 * waits for a real clock. set_expanded only arms an animation; the first advance fixes its start
 * and later calls move progress. One test also hands the state to arrange_button_input to see
 * which child is shown.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelButtonInput/button_input_arrange.h"
#include "vantrel_widgets/vantrelButtonInput/button_input_state.h"

namespace qim::vantrel_widgets::vantrel_button_input {
namespace {

using std::chrono::milliseconds;

TEST(ButtonInputState, OpeningEasesAlongSmoothstepAndEnds) {
  ButtonInputState s;
  s.duration = milliseconds(200);
  ASSERT_TRUE(s.set_expanded(true));
  EXPECT_FALSE(s.set_expanded(true));
  EXPECT_TRUE(s.animating());
  const Instant t0{};
  s.advance(t0);  // the first tick starts the animation
  EXPECT_FLOAT_EQ(s.progress, 0.0f);
  // set_expanded has already raised this flag; clearing it lets the checks below show that only
  // the end of the run raises it again.
  s.relayout_requested = false;
  s.advance(t0 + milliseconds(50));  // p = 0.25: 0.0625 * 2.5
  EXPECT_FLOAT_EQ(s.progress, 0.15625f);
  EXPECT_FALSE(s.relayout_requested);
  s.advance(t0 + milliseconds(100));
  EXPECT_FLOAT_EQ(s.progress, 0.5f);
  // 300 ms of 200 gives a fraction of 1.5, cut to 1, so a late tick still lands exactly on 1.
  s.advance(t0 + milliseconds(300));
  EXPECT_FLOAT_EQ(s.progress, 1.0f);
  EXPECT_FALSE(s.animating());
  EXPECT_TRUE(s.relayout_requested);
}

TEST(ButtonInputState, ClosingMidwayReturnsFromTheOpennessReached) {
  ButtonInputState s;
  s.duration = milliseconds(100);
  s.set_expanded(true);
  const Instant t0{};
  s.advance(t0);
  s.advance(t0 + milliseconds(50));
  ASSERT_FLOAT_EQ(s.progress, 0.5f);
  ASSERT_TRUE(s.set_expanded(false));
  const Instant t1 = t0 + milliseconds(60);
  // The run starts at this tick, not at the call that closed it, so progress is still 0.5; halfway
  // it is 0.5 + (0 - 0.5) * 0.5 = 0.25.
  s.advance(t1);
  EXPECT_FLOAT_EQ(s.progress, 0.5f);
  s.advance(t1 + milliseconds(50));
  EXPECT_FLOAT_EQ(s.progress, 0.25f);
  s.advance(t1 + milliseconds(100));
  EXPECT_FLOAT_EQ(s.progress, 0.0f);
  EXPECT_FALSE(s.expanded);
}

// Opened and closed again before the first tick (a page left at once): the
// box has not moved, so it shows its button, not the field squeezed into
// the button's slot for the length of a slide.
TEST(ButtonInputState, ClosedBeforeItBeganToOpenShowsItsButtonAtOnce) {
  ButtonInputState s;
  s.duration = milliseconds(200);
  s.collapsed_width = 40.0f;
  ASSERT_TRUE(s.set_expanded(true));
  ASSERT_TRUE(s.set_expanded(false));
  EXPECT_FALSE(s.animating());
  s.advance(Instant{});
  EXPECT_FLOAT_EQ(s.progress, 0.0f);
  constexpr WidgetId kButton = 3, kField = 5;
  std::vector<ChildLayout> kids(2);
  kids[0].id = kButton;
  kids[1].id = kField;
  const auto out = arrange_button_input(s, kButton, kField, Rect{0, 0, 2, 1}, kids, LayoutContext{400, 100, 1});
  ASSERT_EQ(out.size(), 2u);
  EXPECT_TRUE(out[0].shown);
  EXPECT_FALSE(out[1].shown);
}

TEST(ButtonInputState, ZeroDurationJumpsToTheEnd) {
  ButtonInputState s;
  s.set_expanded(true);
  // The duration is zero by default, so the fraction stays 1 without a division and the tick that
  // starts the run also ends it.
  s.advance(Instant{});
  EXPECT_FLOAT_EQ(s.progress, 1.0f);
  EXPECT_FALSE(s.animating());
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_button_input
