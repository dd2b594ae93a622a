/*
 * Drives a calendar view handle through presses, moves, releases and taps on a clock that advances
 * only by hand, then reads the outcome from `snapshot` and the methods' return values. No view
 * paints here, so the tests that need handles or buttons write the hit rectangles into the state
 * themselves through `lock`. A test that needs a selected range first makes one with a long press,
 * and only then presses a handle or button.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/view_handle.h"

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

const LayoutContext kViewport{800, 600, 1};
// Layout units per point along x for kViewport.
constexpr float kPtX = 2.0f / 800.0f;
// At scale 1 a point along y is 2/600 of a layout unit against 2/800 along x, so a distance tested
// along y needs its own factor.
constexpr float kPtY = 2.0f / 600.0f;

Day day(int y, unsigned m, unsigned d) { return Day{year{y} / m / d}; }

// The clock is declared before the handle because the handle is initialised from it. Selection
// starts disabled in a new state, and `pointer_down` would then refuse every press, so the
// constructor turns it on.
struct ViewHandleTest : ::testing::Test {
  std::shared_ptr<testing::ManualClock> clock = std::make_shared<testing::ManualClock>();
  CalendarViewHandle handle{clock};
  ViewHandleTest() { handle.set_selection_enabled(true); }
};

TEST_F(ViewHandleTest, PressHeldForTheLongPressTimeSelectsThePressedDay) {
  ASSERT_TRUE(handle.pointer_down({0.1f, 0.1f}, day(2026, 3, 4), kViewport));
  clock->advance(549ms);
  EXPECT_FALSE(handle.pointer_move({0.1f, 0.1f}, day(2026, 3, 4), kViewport));
  EXPECT_FALSE(handle.snapshot().range_start);
  // 549 ms plus this one reaches the 550 ms limit, which counts as held. No timer fires the press:
  // the release itself checks the clock and selects the day.
  clock->advance(1ms);
  EXPECT_TRUE(handle.pointer_release({0.1f, 0.1f}));
  const auto s = handle.snapshot();
  EXPECT_EQ(s.range_start, day(2026, 3, 4));
  EXPECT_EQ(s.range_end, day(2026, 3, 4));
  EXPECT_TRUE(handle.take_changed());
  // `take_changed` clears the flag as it reads it, so one release is reported once.
  EXPECT_FALSE(handle.take_changed());
}

TEST_F(ViewHandleTest, MovingAwayBeforeTheLongPressCancelsIt) {
  struct Case {
    float move_pt;
    bool fires;
  };
  // The limit is 12 points and only a larger distance cancels. Both cases wait 600 ms in total, so
  // the distance alone decides, and each gets its own handle so that a fired range can't carry
  // over.
  for (const Case c : {Case{12.5f, false}, Case{12.0f, true}}) {
    CalendarViewHandle h{clock};
    h.set_selection_enabled(true);
    h.pointer_down({0, 0}, day(2026, 3, 4), kViewport);
    clock->advance(100ms);
    h.pointer_move({c.move_pt * kPtX, 0}, day(2026, 3, 4), kViewport);
    clock->advance(500ms);
    EXPECT_EQ(h.pointer_move({c.move_pt * kPtX, 0}, day(2026, 3, 4), kViewport), c.fires) << c.move_pt;
    EXPECT_EQ(h.snapshot().range_start.has_value(), c.fires) << c.move_pt;
  }
}

TEST_F(ViewHandleTest, PressWithoutDayOrWhileDisabledRecordsNothing) {
  EXPECT_FALSE(handle.pointer_down({0, 0}, std::nullopt, kViewport));
  // `has_selection` also counts a pending press, so false here shows that no long press was
  // started either.
  EXPECT_FALSE(handle.has_selection());
  handle.set_selection_enabled(false);
  EXPECT_FALSE(handle.pointer_down({0, 0}, day(2026, 1, 1), kViewport));
  EXPECT_FALSE(handle.has_selection());
}

TEST_F(ViewHandleTest, DoubleTapNeedsSameDayWithinTimeAndDistance) {
  struct Case {
    milliseconds gap;
    float dy_pt;
    bool double_tap;
  };
  // Both limits are inclusive: 400 ms and 24 points still pair, while 401 ms or 24.5 points do
  // not.
  const Case cases[] = {{400ms, 0, true}, {401ms, 0, false}, {100ms, 24.0f, true}, {100ms, 24.5f, false}};
  for (const Case& c : cases) {
    CalendarViewHandle h{clock};
    EXPECT_FALSE(h.register_tap(day(2026, 5, 1), {0, 0}, kViewport));
    clock->advance(c.gap);
    EXPECT_EQ(h.register_tap(day(2026, 5, 1), {0, c.dy_pt * kPtY}, kViewport), c.double_tap)
        << c.gap.count() << " " << c.dy_pt;
    EXPECT_EQ(h.snapshot().double_tapped_date.has_value(), c.double_tap);
  }
  // A third quick tap after a double tap starts a new pair.
  CalendarViewHandle h{clock};
  // A completed pair forgets its tap time, so the third tap finds nothing to pair with and is
  // stored as a first half, which the fourth completes.
  h.register_tap(day(2026, 5, 1), {0, 0}, kViewport);
  ASSERT_TRUE(h.register_tap(day(2026, 5, 1), {0, 0}, kViewport));
  EXPECT_FALSE(h.register_tap(day(2026, 5, 1), {0, 0}, kViewport));
  EXPECT_TRUE(h.register_tap(day(2026, 5, 1), {0, 0}, kViewport));
  // Another day never pairs.
  EXPECT_FALSE(h.register_tap(day(2026, 5, 2), {0, 0}, kViewport));
}

TEST_F(ViewHandleTest, DraggingTheEndHandleBeforeTheStartSwapsHandles) {
  handle.pointer_down({0, 0}, day(2026, 3, 10), kViewport);
  clock->advance(600ms);
  handle.pointer_release({0, 0});
  {
    // The scope ends the lock before the next call on the handle. The mutex is not recursive, so
    // calling `pointer_down` with `s` still alive would block on it.
    auto s = handle.lock();
    s->selection_targets = {{SelectionTarget::EndHandle, 0.5f, 0.5f, 0.1f, 0.1f}};
  }
  ASSERT_TRUE(handle.pointer_down({0.5f, 0.5f}, std::nullopt, kViewport));
  // Below the drag threshold: nothing changes.
  handle.pointer_move({0.5f + 3 * kPtX, 0.5f}, day(2026, 3, 5), kViewport);
  EXPECT_EQ(handle.snapshot().range_start, day(2026, 3, 10));
  // Five points pass the 4 point drag threshold. The end is dragged from 10 March to 5 March, so
  // the 10th, the fixed side, becomes the range's end and the drag goes on as the start handle.
  handle.pointer_move({0.5f + 5 * kPtX, 0.5f}, day(2026, 3, 5), kViewport);
  auto s = handle.snapshot();
  EXPECT_EQ(s.range_start, day(2026, 3, 5));
  EXPECT_EQ(s.range_end, day(2026, 3, 10));
  EXPECT_EQ(s.active_target, SelectionTarget::StartHandle);
  // Now the start handle is active and the fixed side is the range's end, again the 10th. Crossing
  // it to the 12th swaps the handles back.
  handle.pointer_move({0.5f + 5 * kPtX, 0.5f}, day(2026, 3, 12), kViewport);
  s = handle.snapshot();
  EXPECT_EQ(s.range_start, day(2026, 3, 10));
  EXPECT_EQ(s.range_end, day(2026, 3, 12));
  EXPECT_EQ(s.active_target, SelectionTarget::EndHandle);
}

TEST_F(ViewHandleTest, ButtonsActOnlyWhenReleasedOverTheirOwnKind) {
  handle.pointer_down({0, 0}, day(2026, 3, 10), kViewport);
  clock->advance(550ms);
  handle.pointer_release({0, 0});
  // Clears the flag raised by the long press, so the later check sees only the button's release.
  handle.take_changed();
  const std::vector<SelectionTarget> targets{{SelectionTarget::Cancel, -0.5f, 0, 0.1f, 0.1f},
                                             {SelectionTarget::Confirm, 0.5f, 0, 0.1f, 0.1f}};
  handle.lock()->selection_targets = targets;
  handle.pointer_down({0.5f, 0}, std::nullopt, kViewport);
  // Confirm was pressed but the release is over Cancel. The kinds differ, so neither acts and the
  // range stays, yet the release still counts as handled and raises the changed flag.
  EXPECT_TRUE(handle.pointer_release({-0.5f, 0}));
  EXPECT_TRUE(handle.take_changed());
  EXPECT_EQ(handle.snapshot().range_start, day(2026, 3, 10));
  handle.pointer_down({0.5f, 0}, std::nullopt, kViewport);
  handle.pointer_release({0.5f, 0});
  const auto s = handle.snapshot();
  EXPECT_FALSE(s.range_start);
  EXPECT_EQ(s.committed_range.first, day(2026, 3, 10));
  EXPECT_EQ(s.committed_range.second, day(2026, 3, 10));
  EXPECT_TRUE(s.selection_targets.empty());
}

TEST_F(ViewHandleTest, VisibleRangePublishesALoadWindowOnce) {
  handle.set_visible_range(day(2026, 5, 1), day(2026, 4, 1), day(2026, 6, 1));
  EXPECT_TRUE(handle.take_changed());
  // The same three days again return early, which leaves the revision at 1 and the flag down.
  handle.set_visible_range(day(2026, 5, 1), day(2026, 4, 1), day(2026, 6, 1));
  EXPECT_FALSE(handle.take_changed());
  const auto s = handle.snapshot();
  EXPECT_EQ(s.range_revision, 1u);
  EXPECT_EQ(s.load_window.revision, 1u);
  // The window reaches from two months before the first day's month to three after the last day's:
  // April gives 1 February, June gives 1 September.
  EXPECT_EQ(s.load_window.from, day(2026, 2, 1));
  EXPECT_EQ(s.load_window.to, day(2026, 9, 1));
}

TEST_F(ViewHandleTest, EdgeAutoscrollRunsOnlyWhileAHandleIsDraggedNearAnEdge) {
  const Rect grid{0, 0, 2, 1.6f};
  handle.pointer_down({0, 0}, day(2026, 3, 10), kViewport);
  clock->advance(550ms);
  handle.pointer_release({0, 0});
  handle.lock()->selection_targets = {{SelectionTarget::EndHandle, 0, 0.7f, 0.1f, 0.1f}};
  handle.pointer_down({0, 0.7f}, std::nullopt, kViewport);
  EXPECT_FALSE(handle.edge_autoscroll(grid, 600, 1));  // not moved yet
  // Moves 0.09 units, 27 points, which makes it a drag. Without a day the range stays as it is,
  // but the pointer's place is still recorded for the scroll.
  handle.pointer_move({0, 0.79f}, std::nullopt, kViewport);
  ASSERT_TRUE(handle.edge_autoscroll(grid, 600, 1));  // first tick: no time elapsed
  clock->advance(20ms);
  const auto step = handle.edge_autoscroll(grid, 600, 1);
  ASSERT_TRUE(step);
  // 320 points per second for 20 ms is 6.4 points, about 0.021 layout units, negative near the
  // `max_y` edge.
  EXPECT_NEAR(step->first, -320.0f * 0.02f * kPtY, 1e-6f);
  EXPECT_LE(step->second.second, grid.max_y());
  // The margin is 32 points, about 0.107 units here, and y = 0 is farther than that from both
  // edges, so scrolling stops though the drag goes on.
  handle.pointer_move({0, 0.0f}, std::nullopt, kViewport);
  EXPECT_FALSE(handle.edge_autoscroll(grid, 600, 1));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
