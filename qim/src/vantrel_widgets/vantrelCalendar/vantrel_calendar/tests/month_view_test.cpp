#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using testing::day;
using testing::MonthFixture;

TEST(MonthViewScroll, WholeWeeksMoveTheAnchorAndKeepTheRemainder) {
  struct Case {
    float rows;
    int weeks;
    float remainder;
  };
  for (const Case c : {Case{-1.5f, -1, -0.5f}, Case{1.0f, 1, 0.0f}, Case{0.25f, 0, 0.25f}}) {
    MonthFixture f;
    f.paint();
    const Day anchor = f.view->state.anchor_week;
    f.view->scroll_by(c.rows * f.row_height(), f.viewport);
    EXPECT_EQ(f.view->state.anchor_week - anchor, std::chrono::days{7 * c.weeks}) << c.rows;
    EXPECT_NEAR(f.view->state.scroll_offset, c.remainder * f.row_height(), 1e-5f) << c.rows;
    const auto shift = f.view->take_own_shift();
    EXPECT_EQ(shift.has_value(), c.weeks == 0) << c.rows;
  }
}

// A wheel's move that is not a whole number of pixels would leave the rows
// between pixels, so every frame of a scroll drew them again instead of
// copying what the window shows.
TEST(MonthViewScroll, AWheelMovesTheRowsByWholePixels) {
  for (const float px : {6.216f, -13.4f, 59.6f, 0.3f}) {
    MonthFixture f;
    f.paint();
    const float units = px * 2.0f / f.viewport.height;
    ASSERT_TRUE(f.view->scroll_by_wheel(units, f.viewport)) << px;
    const auto shift = f.view->take_own_shift();
    ASSERT_TRUE(shift) << px;
    const float moved = shift->dy * 0.5f * f.viewport.height;
    // Under half a pixel the move is kept, not lost.
    const float expected = std::abs(px) < 0.5f ? px : std::round(px);
    EXPECT_NEAR(moved, expected, 1e-3f) << px;
  }
}

TEST(MonthViewGestures, LongPressOnADaySelectsItAtTheLongPressTime) {
  MonthFixture f;
  f.paint();
  const auto p = f.cell_centre(day(2026, 3, 11));
  ASSERT_TRUE(p);
  ASSERT_TRUE(f.view->pointer_down(p->first, p->second, f.local, f.viewport));
  f.clock->advance(549ms);
  f.view->pointer_moved(p->first, p->second, f.local, f.viewport);
  EXPECT_FALSE(f.view->state.view_handle.snapshot().range_start);
  f.clock->advance(1ms);
  f.view->pointer_moved(p->first, p->second, f.local, f.viewport);
  EXPECT_FALSE(f.view->allows_press_cancel(0, 0));  // a long press is under way
  EXPECT_TRUE(f.view->pointer_up(p->first, p->second, f.local, f.viewport));
  EXPECT_EQ(f.view->state.view_handle.snapshot().range_start, day(2026, 3, 11));
}

TEST(MonthViewGestures, DoubleTapWithinTheWindowIsPublished) {
  for (const auto gap : {400ms, 401ms}) {
    MonthFixture f;
    f.paint();
    const auto p = f.cell_centre(day(2026, 3, 12));
    ASSERT_TRUE(p);
    EXPECT_TRUE(f.view->tap(p->first, p->second, f.local, f.viewport));
    f.clock->advance(gap);
    f.view->tap(p->first, p->second, f.local, f.viewport);
    const auto s = f.view->state.view_handle.snapshot();
    EXPECT_EQ(s.double_tapped_date.has_value(), gap == 400ms) << gap.count();
    EXPECT_EQ(f.view->state.selected_date, day(2026, 3, 12));
  }
}

TEST(MonthViewGestures, TapWithZoomFocusesTheDayAndAnimates) {
  MonthFixture f(true);
  f.paint();
  const auto p = f.cell_centre(day(2026, 3, 12));
  ASSERT_TRUE(p);
  f.view->tap(p->first, p->second, f.local, f.viewport);
  EXPECT_EQ(f.view->state.focused_date, day(2026, 3, 12));
  EXPECT_TRUE(f.view->is_animating());
  const auto deadline = f.view->next_deadline();
  ASSERT_TRUE(deadline);
  EXPECT_EQ(*deadline - f.clock->steady, std::chrono::nanoseconds(8'333'333));
  f.clock->advance(300ms);
  EXPECT_NEAR(month_view_scroll_progress(f.view->state), 1.0f, 1e-6f);
  EXPECT_FALSE(f.view->state.zoom_anim_start);
  // The focused column is wider than the others once zoomed.
  const Rect g = f.grid();
  const auto e = day_column_edges(f.view->state, week_start(day(2026, 3, 12), 0), g.x, g.width, f.viewport.width);
  EXPECT_GT(e[4] - e[3], 2.0f * (e[1] - e[0]));
}

// The zoom lock: locked, a tap zooms into its day's week; unlocked again,
// the zoomed week eases back from where it stood and taps only select.
TEST(MonthViewGestures, TheZoomLockDecidesWhetherATapZoomsAndUnlockingZoomsOut) {
  MonthFixture f;
  f.paint();
  const auto p = f.cell_centre(day(2026, 3, 12));
  ASSERT_TRUE(p);
  EXPECT_FALSE(f.view->set_zoom_lock(false)) << "unlocked and unzoomed already";
  EXPECT_TRUE(f.view->set_zoom_lock(true));
  EXPECT_FALSE(f.view->state.zoom_anim_start) << "no day focused yet: nothing to zoom into";
  f.view->tap(p->first, p->second, f.local, f.viewport);
  EXPECT_EQ(f.view->state.focused_date, day(2026, 3, 12));
  f.clock->advance(300ms);
  ASSERT_NEAR(month_view_scroll_progress(f.view->state), 1.0f, 1e-6f);

  EXPECT_TRUE(f.view->set_zoom_lock(false));
  f.clock->advance(110ms);
  const float halfway = month_view_scroll_progress(f.view->state);
  EXPECT_GT(halfway, 0.0f);
  EXPECT_LT(halfway, 1.0f);
  f.clock->advance(200ms);
  EXPECT_NEAR(month_view_scroll_progress(f.view->state), 0.0f, 1e-6f);
  EXPECT_FALSE(f.view->is_animating());
  const Rect g = f.grid();
  const auto e = day_column_edges(f.view->state, week_start(day(2026, 3, 12), 0), g.x, g.width, f.viewport.width);
  EXPECT_LT(e[4] - e[3], 1.05f * (e[1] - e[0])) << "the focused column stayed wide";

  // Locked again with the day still focused: its week zooms in at once.
  EXPECT_TRUE(f.view->set_zoom_lock(true));
  EXPECT_TRUE(f.view->is_animating());
  f.clock->advance(300ms);
  EXPECT_NEAR(month_view_scroll_progress(f.view->state), 1.0f, 1e-6f);
}

TEST(MonthViewGrid, FractionalScrollRebuildsNoWeekRow) {
  MonthFixture f;
  f.paint();
  const auto& cache = *f.view->retained_weeks;
  const auto built = cache.rows_built;
  ASSERT_GT(built, 0u);
  f.view->scroll_by(0.3f * f.row_height(), f.viewport);
  f.paint();
  EXPECT_EQ(cache.rows_built, built);
  EXPECT_EQ(cache.rows_reused, built);
  // Past a row boundary only the row coming into the margin is new.
  f.view->scroll_by(0.8f * f.row_height(), f.viewport);
  f.paint();
  EXPECT_EQ(cache.rows_built, built + 1);
  EXPECT_EQ(cache.rows_discarded, 1u);
}

/// Quads of the grid in `colour`: its own list's and its rows'.
int quads_in(const DisplayList& grid, const Rgb& colour) {
  int n = 0;
  for (std::size_t i = 0; i + 3 < grid.vertices.size(); i += 4) {
    const auto& c = grid.vertices[i].colour;
    if (std::abs(c[0] - colour[0]) < 1e-6f && std::abs(c[1] - colour[1]) < 1e-6f && std::abs(c[2] - colour[2]) < 1e-6f)
      ++n;
  }
  for (const LayerPrimitive& layer : grid.layers)
    n += quads_in(layer.retained ? *layer.retained->list : layer.list, colour);
  return n;
}

TEST(MonthViewGrid, SelectedTodayGetsARingInTheSelectedColour) {
  const Rgb selected = vantrel_theme::theme().calendar_colours[9];
  const Rgb today = vantrel_theme::theme().calendar_colours[8];
  struct Case {
    Day selected_date;
    int selected_quads;
  };
  for (const Case c : {Case{day(2026, 3, 4), 4}, Case{day(2026, 3, 5), 1}}) {
    MonthFixture f;
    f.view->state.selected_date = c.selected_date;
    const DisplayList out = f.paint();
    ASSERT_FALSE(out.layers.empty());
    const DisplayList& grid = out.layers[0].list;
    EXPECT_EQ(quads_in(grid, selected), c.selected_quads);
    EXPECT_EQ(quads_in(grid, today), 1);
  }
}

// Late in the UTC day the account's zone is already on the next day. The page
// opens on today before that zone loads, so today is first the UTC date.
TEST(MonthViewGrid, ASelectionLeftOnTodayFollowsTodayWhenTheStoresZoneArrives) {
  struct Case {
    const char* name;
    bool user_picked_another_day;
    Day expected;
  };
  for (const Case c : {Case{"left on today", false, day(2026, 3, 5)},
                       Case{"a day picked", true, day(2026, 3, 10)}}) {
    SCOPED_TRACE(c.name);
    MonthFixture f;
    f.clock->utc = calendar_time::UtcTime{std::chrono::sys_days{day(2026, 3, 4)}.time_since_epoch() + 23h +
                                                30min};
    f.view->state.view_handle.request_jump_to_today();
    f.paint();
    ASSERT_EQ(f.view->state.selected_date, day(2026, 3, 4));
    if (c.user_picked_another_day) f.view->state.selected_date = day(2026, 3, 10);
    // Midnight alone moves nothing: the selection is the user's day.
    f.clock->utc += 1h;
    f.paint();
    EXPECT_EQ(f.view->state.selected_date, c.user_picked_another_day ? day(2026, 3, 10) : day(2026, 3, 4));
    f.clock->utc -= 1h;
    f.store.set_time_zone("Europe/Berlin");
    f.paint();
    EXPECT_EQ(f.view->state.selected_date, c.expected);
    EXPECT_EQ(f.view->today(), day(2026, 3, 5));
  }
}

// A day another view stood on is brought into view by the next paint, once;
// a go-to-today in the same frame wins.
TEST(MonthViewGrid, ADayAskedForByAnotherViewShowsItsMonth) {
  struct Case {
    const char* name;
    bool also_today;
    Day month;
  };
  for (const Case c : {Case{"the day alone", false, day(2025, 3, 1)}, Case{"with go-to-today", true, day(2026, 3, 1)}}) {
    SCOPED_TRACE(c.name);
    MonthFixture f;
    f.view->state.selected_date = day(2027, 12, 10);
    f.view->state.view_handle.request_show_date(day(2025, 3, 18));
    if (c.also_today) f.view->state.view_handle.request_jump_to_today();
    f.paint();
    EXPECT_EQ(f.view->state.view_handle.snapshot().visible_range.month, c.month);
    EXPECT_EQ(f.view->state.selected_date, c.also_today ? day(2026, 3, 4) : day(2025, 3, 18));
    // Taken once: a scroll away afterwards stays.
    f.view->state.selected_date = day(2027, 12, 10);
    f.paint();
    EXPECT_EQ(f.view->state.selected_date, day(2027, 12, 10));
  }
}

TEST(MonthViewEvents, EventBoxesSitInTheirDayColumnAndTapsReachThePage) {
  namespace t = day_source::test;
  MonthFixture f;
  f.store.put(t::timed_event("e1", "c1", t::utc_ms(2026, 3, 4, 10), t::utc_ms(2026, 3, 4, 11), "Standup"));
  f.paint();
  // Scan the Wednesday cell's column from top to bottom for the event box.
  const Rect g = f.grid();
  std::optional<std::pair<float, float>> hit;
  for (float y = g.max_y(); y > g.min_y() && !hit; y -= 0.002f)
    for (float x = g.min_x(); x < g.max_x() && !hit; x += 0.01f)
      if (const auto key = f.view->event_segment_at(x, y, f.local, f.viewport)) {
        ASSERT_NE(key->event_id(), nullptr);
        EXPECT_EQ(*key->event_id(), "e1");
        hit = std::pair{x, y};
      }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit_test_day(f.view->state, hit->first, hit->second, f.local, f.viewport), day(2026, 3, 4));
  // A press on the box never starts a long press.
  f.view->pointer_down(hit->first, hit->second, f.local, f.viewport);
  EXPECT_FALSE(f.view->state.view_handle.has_selection());
}

TEST(MonthViewEvents, TapOnAnEventCallsTheCallback) {
  namespace t = day_source::test;
  MonthFixture f;
  f.store.put(t::timed_event("e1", "c1", t::utc_ms(2026, 3, 4, 10), t::utc_ms(2026, 3, 4, 11), "Standup"));
  std::optional<EventSegmentKey> tapped;
  VantrelCalendar::Options o;
  o.clock = f.clock;
  o.view_handle = CalendarViewHandle{f.clock};
  o.calendar = f.store.shared();
  o.selected_date = day(2026, 3, 4);
  o.on_event_tap = [&](const EventSegmentKey& k) { tapped = k; };
  VantrelCalendar view(std::move(o));
  DisplayList out;
  view.render(out, f.local, f.viewport);
  const Rect g = f.grid();
  for (float y = g.max_y(); y > g.min_y() && !tapped; y -= 0.002f)
    for (float x = g.min_x(); x < g.max_x() && !tapped; x += 0.01f)
      if (view.event_segment_at(x, y, f.local, f.viewport)) {
        EXPECT_TRUE(view.tap(x, y, f.local, f.viewport));
      }
  ASSERT_TRUE(tapped);
  EXPECT_EQ(*tapped->event_id(), "e1");
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
