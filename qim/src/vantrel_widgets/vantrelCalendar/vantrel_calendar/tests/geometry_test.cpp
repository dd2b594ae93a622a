#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/geometry.h"

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using testing::day;
using testing::MonthFixture;

TEST(MonthGeometry, BaseRowIsASixthOfTheGridButAtLeast64Points) {
  struct Case {
    float grid_pt, row_pt;
  };
  for (const Case c : {Case{600, 100}, Case{300, 64}}) {
    const float units = 2.0f * c.grid_pt / 800.0f;
    EXPECT_NEAR(base_row_height(units, 800, 1), 2.0f * c.row_pt / 800.0f, 1e-6f) << c.grid_pt;
  }
}

TEST(MonthGeometry, FocusedColumnWidensAndTheOthersGiveWay) {
  MonthViewState w;
  w.anchor_week = day(2026, 3, 2);
  const FocusSpec spec = FocusPlacement{0, 3};
  const ColumnEdges e = focused_column_edges(w, spec, 1.0f, w.anchor_week, 0, 7);
  EXPECT_NEAR(e[4] - e[3], 2.16f, 1e-4f);
  for (int k = 0; k < 7; ++k) EXPECT_GE(e[k + 1] - e[k], 0.56f - 1e-5f) << k;
  EXPECT_NEAR(e[7] - e[0], 7.0f, 1e-5f);
  // The next week's row keeps uniform columns.
  const ColumnEdges other = focused_column_edges(w, spec, 1.0f, w.anchor_week + std::chrono::days{7}, 0, 7);
  for (int k = 0; k < 8; ++k) EXPECT_NEAR(other[k], -3.5f + float(k), 1e-5f);
}

TEST(MonthGeometry, HitTestingPicksTheLeftColumnOnABoundaryAndIgnoresTheHeader) {
  MonthFixture f;
  f.paint();
  const Rect g = f.grid();
  const Day first = f.view->state.anchor_week;
  const ColumnEdges e = day_column_edges(f.view->state, first, g.x, g.width, f.viewport.width);
  const float y = g.max_y() - 0.01f;
  EXPECT_EQ(hit_test_day(f.view->state, e[1], y, f.local, f.viewport), first);
  EXPECT_EQ(hit_test_day(f.view->state, e[1] + 0.001f, y, f.local, f.viewport), first + std::chrono::days{1});
  EXPECT_TRUE(hit_test_day(f.view->state, 0, g.max_y(), f.local, f.viewport));  // the top edge is inside
  EXPECT_FALSE(hit_test_day(f.view->state, 0, g.max_y() + 0.01f, f.local, f.viewport));
}

TEST(MonthGeometry, CentreMonthFadesInAndTheOldOneKeepsItsWeight) {
  MonthFixture f;
  f.paint();
  auto& w = f.view->state;
  const MaybeDay first_month = w.month_fill.month;
  ASSERT_TRUE(first_month);
  // Scroll a month on: the previous month fades out from full weight.
  for (int i = 0; i < 5; ++i) f.view->scroll_by(f.row_height(), f.viewport);
  ASSERT_NE(w.month_fill.month, first_month);
  ASSERT_TRUE(w.month_fill.anim_start);
  ASSERT_EQ(w.month_fill.weights->size(), 1u);
  EXPECT_EQ(w.month_fill.weights->front().first, *first_month);
  EXPECT_FLOAT_EQ(w.month_fill.weights->front().second, 1.0f);
  // The fade begins a quarter of the way in, so the first frame after the
  // switch already shows it moving: half way 50 ms after the switch.
  EXPECT_GT(month_fill_progress(w.month_fill, w.now()), 0.15f);
  f.clock->advance(50ms);
  EXPECT_NEAR(month_fill_progress(w.month_fill, w.now()), 0.5f, 1e-5f);
  f.clock->advance(100ms);
  update_visible_range(w, f.viewport.height, f.viewport.scale, w.body_height);
  EXPECT_FALSE(w.month_fill.anim_start);
  EXPECT_TRUE(w.month_fill.weights->empty());
}

// Six rows to the grid put the view's centre on a row boundary whenever the
// rows rest aligned. Wheel notches down and back up return there only up to a
// float residue, which must not tip the centre into the other month (and
// start its tint fade) at a position already shown. A real move of a pixel
// does.
TEST(MonthGeometry, NotchesDownAndBackUpReturnToTheSameCentreMonth) {
  MonthFixture f;
  auto& w = f.view->state;
  f.paint();
  // Rows from 9 February: the two rows about the centre are the weeks of
  // 23 February and 2 March, whose fourth days lie in two months.
  w.anchor_week = day(2026, 2, 9);
  f.paint();
  ASSERT_EQ(w.scroll_offset, 0.0f);
  const MaybeDay month = w.current_month;
  ASSERT_EQ(month, day(2026, 3, 1));
  const float px = 2.0f / f.viewport.height;
  for (const int notch_px : {16, 21, 31, 54, 93}) {
    for (int sweep = 0; sweep < 12; ++sweep) {
      for (int k = 0; k < 8; ++k) f.view->scroll_by(float(notch_px) * px, f.viewport);
      for (int k = 0; k < 8; ++k) f.view->scroll_by(-float(notch_px) * px, f.viewport);
      f.clock->advance(250ms);  // any fade the sweep started is over
      f.paint();
      ASSERT_EQ(w.current_month, month) << notch_px << " px notches, sweep " << sweep;
    }
  }
  // A pixel up, the centre is in February's row.
  f.view->scroll_by(-px, f.viewport);
  EXPECT_EQ(w.current_month, day(2026, 2, 1));
  EXPECT_TRUE(w.month_fill.anim_start);
}

TEST(MonthGeometry, JumpAnchorsOneWeekEarlierOnATallGrid) {
  MonthFixture f;
  const float step = f.view->jump_to_date(day(2026, 7, 15), 0, 2, f.viewport.height, 1);
  EXPECT_EQ(f.view->state.anchor_week, day(2026, 7, 6));
  EXPECT_GT(step, 0.0f);
  EXPECT_EQ(f.view->state.current_month, day(2026, 7, 1));
  // A grid of less than one row anchors on the date's own week.
  f.view->jump_to_date(day(2026, 7, 15), 0, 2.0f * 60.0f / 626.0f, f.viewport.height, 1);
  EXPECT_EQ(f.view->state.anchor_week, day(2026, 7, 13));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
