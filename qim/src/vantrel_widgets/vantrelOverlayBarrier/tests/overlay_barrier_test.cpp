/*
 * Checks the reveal clock alone, then the barrier that uses it for its fade. Time is passed in as
 * instants counted from t0, so no test waits.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "vantrel_widgets/vantrelOverlayBarrier/vantrel_overlay_barrier.h"

namespace qim::vantrel_widgets {
namespace {

using namespace std::chrono_literals;
using vantrel_overlay_barrier::VantrelOverlayBarrier;
const LayoutContext kCtx{800.0f, 600.0f, 1.0f};
const Instant t0{};

TEST(RevealClock, FadeAndRevealFollowTheirCurves) {
  struct Case {
    std::chrono::milliseconds at;
    float opacity, progress;
  };
  // At 50 ms h is 0.5: the fade gives 0.25 × 2 = 0.5 and the reveal 1 - 0.125 = 0.875. The 250 ms
  // case shows that a late tick is held at 1.
  const Case cases[] = {{0ms, 0.0f, 0.0f}, {50ms, 0.5f, 0.875f}, {100ms, 1.0f, 1.0f}, {250ms, 1.0f, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.at.count());
    RevealClock clock;
    clock.deadline = t0;
    // This first tick sets the start; without it the next one would itself count as time zero.
    ASSERT_TRUE(clock.tick(t0).has_value());
    const auto h = clock.tick(t0 + c.at);
    ASSERT_TRUE(h.has_value());
    EXPECT_NEAR(fade_opacity(*h), c.opacity, 1e-5f);
    EXPECT_NEAR(reveal_progress(*h), c.progress, 1e-5f);
    EXPECT_EQ(clock.deadline.has_value(), c.at < 100ms);
  }
}

TEST(RevealClock, DeadlinesAreAtMostATwelfthOfAFrameApartAndEndOnTime) {
  RevealClock clock;
  clock.deadline = t0;
  clock.tick(t0);
  EXPECT_EQ(*clock.deadline, t0 + std::chrono::nanoseconds(8'333'333));
  clock.tick(t0 + 95ms);
  EXPECT_EQ(*clock.deadline, t0 + 100ms);
  RevealClock idle;
  EXPECT_FALSE(idle.tick(t0).has_value());
}

TEST(OverlayBarrier, VisibleScrimFadesInWhileAClearOneIsOpaqueAtOnce) {
  VantrelOverlayBarrier dim({0.05f, 0.08f, 0.12f, 0.42f}, t0);
  EXPECT_TRUE(dim.is_animating());
  DisplayList before;
  dim.render(before, Rect{0, 0, 2, 2}, kCtx);
  EXPECT_TRUE(before.draws_nothing());
  // The fade likewise begins at this tick, so the following one is 50 ms in. The fill's alpha is
  // then 0.42 × 0.5 = 0.21.
  dim.advance_animation(t0, kCtx);
  dim.advance_animation(t0 + 50ms, kCtx);
  EXPECT_NEAR(dim.opacity, 0.5f, 1e-5f);
  DisplayList half;
  dim.render(half, Rect{0, 0, 2, 2}, kCtx);
  ASSERT_EQ(half.boxes.size(), 1u);
  EXPECT_NEAR(half.boxes[0].fill[3], 0.21f, 1e-5f);

  VantrelOverlayBarrier clear({0, 0, 0, 0}, t0);
  EXPECT_FALSE(clear.is_animating());
  EXPECT_EQ(clear.opacity, 1.0f);
  DisplayList none;
  clear.render(none, Rect{0, 0, 2, 2}, kCtx);
  EXPECT_TRUE(none.draws_nothing());
}

TEST(OverlayBarrier, SwallowsTapsInsideAndRunsItsAction) {
  VantrelOverlayBarrier barrier({0, 0, 0, 0}, t0);
  // Spans -1 to 1 on both axes, so the tap at x = 1.5 falls outside and must not run the action.
  const Rect local{0, 0, 2, 2};
  EXPECT_TRUE(barrier.tap(0.5f, 0.5f, local, kCtx));  // no action: still consumed
  int closes = 0;
  barrier.tap_action = [&] { ++closes; };
  EXPECT_TRUE(barrier.tap(-0.9f, 0.9f, local, kCtx));
  EXPECT_FALSE(barrier.tap(1.5f, 0.0f, local, kCtx));
  EXPECT_EQ(closes, 1);
}

}  // namespace
}  // namespace qim::vantrel_widgets
