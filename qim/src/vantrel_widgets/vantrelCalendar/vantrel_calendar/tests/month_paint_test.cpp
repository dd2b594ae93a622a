/*
 * Checks the weekday header and the choice of colours by direct calls, then the selection outline,
 * the scrolling during a handle drag and the zoom's change of week through a whole month view. The
 * view tests share a pattern: paint once, take positions from the state, change the range or send
 * pointer input, then read the state again. Selection targets are read from the view handle after
 * a paint, so a changed range needs a new paint first. Time moves only when a test advances the
 * fixture's clock, and the next paint brings the animations to that instant.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_outline.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/weekday_header.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using testing::day;
using testing::MonthFixture;

TEST(WeekdayHeader, StartsOnTheFirstWeekday) {
  const MonthColourSet colours = month_colours_from_theme(vantrel_theme::Theme{});
  // The first weekday is passed as 6 and must give Sunday, so the numbering is not the C
  // library's, where Sunday is 0. The labels wrap round from there to Saturday.
  const DisplayList list = build_weekday_header(MonthTexts{}, colours, 6, {0, 0, 2, 0.1f}, {700, 626, 1});
  ASSERT_EQ(list.texts.size(), 7u);
  EXPECT_EQ(list.texts[0].text, "Sun");
  EXPECT_EQ(list.texts[1].text, "Mon");
  EXPECT_EQ(list.texts[6].text, "Sat");
  EXPECT_LT(list.texts[0].origin_x, list.texts[1].origin_x);
}

TEST(WeekdayHeader, SubQuarterPixelWidthChangesKeepTheCachedList) {
  const MonthColourSet colours = month_colours_from_theme(vantrel_theme::Theme{});
  WeekdayHeaderCache cache;
  const LayoutContext v{700, 626, 1};
  DisplayList out;
  emit_weekday_header(out, cache, MonthTexts{}, colours, 0, {0, 0.9f, 2.0f, 0.1f}, v);
  const auto identity = cache.identity;
  // Two units of width span 700 px, so this call takes off 0.05 px and must reuse the list, while
  // the next takes off 2/700, a whole pixel, and must build a new one.
  emit_weekday_header(out, cache, MonthTexts{}, colours, 0, {0, 0.9f, 2.0f - 0.1f / 700.0f, 0.1f}, v);
  EXPECT_EQ(cache.identity, identity);
  emit_weekday_header(out, cache, MonthTexts{}, colours, 0, {0, 0.9f, 2.0f - 2.0f / 700.0f, 0.1f}, v);
  EXPECT_NE(cache.identity, identity);
  // A call adds its layer even when the list is reused, hence three layers, the first two holding
  // the same retained list.
  ASSERT_EQ(out.layers.size(), 3u);
  EXPECT_EQ(out.layers[0].retained->identity, out.layers[1].retained->identity);
}

TEST(MonthColours, LightThemesUseTheLightSetElseTheThemesColours) {
  MonthPalette palette;
  MonthColourSet light;
  light.background = {0.5f, 0.25f, 0.125f};
  palette.light = light;
  const CellColours cells{};
  vantrel_theme::Theme theme;
  EXPECT_EQ(month_colour_set(palette, theme, cells, {}).background, light.background);
  // A dark grey surface rules out the light set although the palette still holds it. No other set
  // is given, so the background comes from the theme.
  theme.surface_fill = {0.1f, 0.1f, 0.1f, 1};
  EXPECT_EQ(month_colour_set(palette, theme, cells, {}).background, theme.calendar_colours[1]);
}

// GoogleTest builds a new fixture for each test, so ranges and clock moves do not carry over.
struct RangeOutline : ::testing::Test {
  MonthFixture f;
  // Sets the range straight in the handle's state, without pointer input. The inner block ends the
  // lock before the paint and the snapshot go to the same handle.
  std::vector<SelectionTarget> targets_after_paint(Day start, Day end) {
    {
      auto s = f.view->state.view_handle.lock();
      s->range_start = start;
      s->range_end = end;
    }
    f.paint();
    return f.view->state.view_handle.snapshot().selection_targets;
  }
};

TEST_F(RangeOutline, ButtonsAndHandlesStayInsideTheGrid) {
  f.paint();
  // The first day of the second row: three days from here stay in one row, so the outline is a
  // single loop.
  const Day monday = f.view->state.anchor_week + std::chrono::days{7};
  const auto targets = targets_after_paint(monday, monday + std::chrono::days{2});
  ASSERT_EQ(targets.size(), 4u);
  EXPECT_EQ(targets[0].kind, SelectionTarget::Cancel);
  EXPECT_EQ(targets[1].kind, SelectionTarget::Confirm);
  EXPECT_EQ(targets[2].kind, SelectionTarget::StartHandle);
  EXPECT_EQ(targets[3].kind, SelectionTarget::EndHandle);
  const Rect g = f.grid();
  for (const auto& t : {targets[0], targets[1]}) {
    EXPECT_GE(t.cx - t.width / 2, g.min_x() - 1e-6f);
    EXPECT_LE(t.cx + t.width / 2, g.max_x() + 1e-6f);
    // y grows upwards, so max_y is the grid's top edge. The small margin allows for float
    // rounding.
    EXPECT_LE(t.cy + t.height / 2, g.max_y() + 1e-6f);
  }
  EXPECT_LT(targets[1].cx, targets[0].cx);  // confirm left of cancel
  EXPECT_EQ(f.view->state.view_handle.snapshot().outline_cache.loops.size(), 1u);
}

TEST_F(RangeOutline, AStartOutsideTheLaidOutRowsLeavesOnlyTheEndHandle) {
  f.paint();
  const Day anchor = f.view->state.anchor_week;
  // The start lies 400 days before the first row and the end in the second. Without a cell for the
  // start, its handle and both buttons are left out.
  const auto targets = targets_after_paint(anchor - std::chrono::days{400}, anchor + std::chrono::days{8});
  ASSERT_EQ(targets.size(), 1u);
  EXPECT_EQ(targets[0].kind, SelectionTarget::EndHandle);
}

TEST_F(RangeOutline, DotsGrowInFromTheTopLeftCorner) {
  f.paint();
  const Day day0 = f.view->state.anchor_week + std::chrono::days{8};
  auto dots_in = [&] {
    const DisplayList out = f.paint();
    // The outline's two lists come last: dots, then handles and buttons.
    const auto& dots = out.layers[out.layers.size() - 2].list;
    return dots.boxes.size();
  };
  {
    auto s = f.view->state.view_handle.lock();
    s->range_start = s->range_end = day0;
  }
  // The clock has not moved since the range was set, so the three samples fall at 0, 90 and 290
  // ms. The growth must still be under way at the second and complete by the third.
  const auto at_start = dots_in();
  f.clock->advance(90ms);
  const auto halfway = dots_in();
  f.clock->advance(200ms);
  const auto all = dots_in();
  const auto loops = f.view->state.view_handle.snapshot().outline_cache.loops;
  ASSERT_EQ(loops.size(), 1u);
  EXPECT_EQ(all, loops[0].dot_count);
  EXPECT_LT(at_start, halfway);
  EXPECT_LT(halfway, all);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

TEST(MonthAutoscroll, DraggingAHandleNearTheBottomScrollsByWholeWeeksAndExtendsTheRange) {
  using namespace std::chrono_literals;
  testing::MonthFixture f;
  f.paint();
  const Day start = f.view->state.anchor_week + std::chrono::days{9};
  const auto p = f.cell_centre(start);
  ASSERT_TRUE(p);
  // Down, 600 ms and up at one point make a long press, which selects the day. The paint after it
  // supplies the end handle to grab.
  f.view->pointer_down(p->first, p->second, f.local, f.viewport);
  f.clock->advance(600ms);
  f.view->pointer_up(p->first, p->second, f.local, f.viewport);
  f.paint();
  const auto targets = f.view->state.view_handle.snapshot().selection_targets;
  const auto end = std::find_if(targets.begin(), targets.end(),
                                [](const auto& t) { return t.kind == SelectionTarget::EndHandle; });
  ASSERT_NE(end, targets.end());
  ASSERT_TRUE(f.view->pointer_down(end->cx, end->cy, f.local, f.viewport));
  const Rect g = f.grid();
  // 0.01 units are about 3 px in a 626 px window, so the pointer stays just inside the grid.
  const float near_bottom = g.min_y() + 0.01f;
  f.view->pointer_moved(end->cx, near_bottom, f.local, f.viewport);
  const Day anchor = f.view->state.anchor_week;
  // The pointer rests from here on: 12 paints, 50 ms apart, carry the scroll by themselves.
  for (int i = 0; i < 12; ++i) {
    f.clock->advance(50ms);
    f.paint();
  }
  EXPECT_GT(f.view->state.anchor_week, anchor);
  // Whole weeks go into the anchor and the rest stays in scroll_offset, which must remain under
  // one row, about 0.32 units.
  EXPECT_EQ((f.view->state.anchor_week - anchor).count() % 7, 0);
  EXPECT_LT(std::abs(f.view->state.scroll_offset), f.row_height());
  const auto range_end = f.view->state.view_handle.snapshot().range_end;
  ASSERT_TRUE(range_end);
  EXPECT_GT(*range_end, start + std::chrono::days{7});
}

TEST(MonthZoom, TappingAnotherWeekWhileZoomedMovesTheFocusWithoutScrolling) {
  using namespace std::chrono_literals;
  testing::MonthFixture f(true);
  f.paint();
  const Day first = f.view->state.anchor_week + std::chrono::days{8};
  const auto p = f.cell_centre(first);
  ASSERT_TRUE(p);
  f.view->tap(p->first, p->second, f.local, f.viewport);
  f.clock->advance(300ms);
  f.paint();
  const Day other = first + std::chrono::days{7};
  // Looked up after the paint at 300 ms, because the zoom changes where the cells lie.
  const auto q = f.cell_centre(other);
  ASSERT_TRUE(q);
  const float offset = f.view->state.scroll_offset;
  f.clock->advance(500ms);  // no double tap
  f.view->tap(q->first, q->second, f.local, f.viewport);
  EXPECT_EQ(f.view->state.focused_date, other);
  EXPECT_EQ(f.view->state.previous_focus, first);
  EXPECT_TRUE(f.view->state.focus_anim_start);
  EXPECT_FALSE(f.view->state.scroll_anim_start);
  // Exact equality holds because the tap must leave the offset untouched, not scroll and return.
  EXPECT_EQ(f.view->state.scroll_offset, offset);
  // When the focus animation is over the previous focus is forgotten.
  f.clock->advance(250ms);
  f.paint();
  EXPECT_FALSE(f.view->state.previous_focus);
  EXPECT_FALSE(f.view->state.focus_anim_start);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
