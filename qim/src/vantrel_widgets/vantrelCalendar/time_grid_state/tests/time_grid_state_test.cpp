/*
 * Exercises the grid state through the functions that scroll it, time its minute ticks, size its
 * text and handle its two arrow buttons. Scroll deltas and button rectangles are in window units,
 * so values given in hours or pixels are converted first. Some calls change the state they read,
 * by handing over a report or moving a deadline on, so the order of calls within a test is part of
 * what it checks.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelCalendar/nav_buttons/nav_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/tests/grid_fixture.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_buttons.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_clock.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_scroll.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_text_sizes.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using testing::GridFixture;
using day_source::test::ymd;

const LayoutContext kViewport{800, 600, 1};

TEST(TimeGridScroll, StopsAtItsBoundsAndReportsOnlyRealMoves) {
  GridFixture f;
  EXPECT_FLOAT_EQ(time_grid_scroll_metrics(f.state).offset, 9.0f);
  f.state.hour_height = kViewport.px_to_units_y(60.0f);
  const float hour = f.state.hour_height;
  struct Step {
    float delta;  // in hours
    float offset;
    bool moved;
    float distance;  // in hours
  };
  // Each step starts from the offset the last one left. From 11, a step of 100 hours stops at
  // 16.35, so the distance reported is 5.35 and not 100; the next step moves nothing but still
  // leaves a report.
  const Step steps[] = {{2.0f, 11.0f, true, 2.0f},       {100.0f, 16.35f, true, 5.35f}, {1.0f, 16.35f, false, 0.0f},
                        {-100.0f, 0.0f, true, -16.35f}, {-1.0f, 0.0f, false, 0.0f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.delta);
    const float applied = time_grid_scroll_by(f.state, s.delta * hour, kViewport);
    EXPECT_NEAR(time_grid_scroll_metrics(f.state).offset, s.offset, 1e-4f);
    EXPECT_NEAR(applied, s.distance * hour, 1e-4f);
    const auto report = take_scroll_report(f.state);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->moved, s.moved);
    EXPECT_EQ(report->source_kind, kDayScrollKind);
    EXPECT_EQ(report->distance[0], 0.0f);
    EXPECT_NEAR(report->distance[1], s.distance * hour, 1e-4f);
    EXPECT_FALSE(take_scroll_report(f.state)) << "a report is handed over once";
  }
}

// Hours 10 px high scroll as if they were 18 px: 36 px moves the offset by 36 / 18 = 2 hours, from
// 9 to 11. The shift handed on stays the full 36 px.
TEST(TimeGridScroll, ShortHoursScrollByEighteenPixels) {
  GridFixture f(kWeekScrollKind);
  f.state.hour_height = kViewport.px_to_units_y(10.0f);
  time_grid_scroll_by(f.state, kViewport.px_to_units_y(36.0f), kViewport);
  EXPECT_NEAR(time_grid_scroll_metrics(f.state).offset, 11.0f, 1e-4f);
  const auto shift = take_time_grid_shift(f.state);
  ASSERT_TRUE(shift);
  EXPECT_EQ(shift->part, kWeekScrollKind);
  EXPECT_NEAR(shift->dy, kViewport.px_to_units_y(36.0f), 1e-5f);
}

// The clock goes from 23:59:30 to 00:00:01 on the 9th, where a deadline is set for 00:01:00.
// Another 60 seconds brings 00:01:01: the missed deadline is returned as the present moment, and
// the call after it gives the next minute, 59 seconds off.
TEST(TimeGridDeadline, TicksAtEachMinuteOnlyWhileShowingToday) {
  GridFixture f;
  f.set_local_time(2025, 1, 8, 23, 59, 30);
  f.state.grid.shown_day = ymd(2025, 1, 7);
  EXPECT_FALSE(time_grid_next_deadline(f.state));

  f.state.grid.shown_day = ymd(2025, 1, 8);
  const auto first = time_grid_next_deadline(f.state);
  ASSERT_TRUE(first);
  EXPECT_EQ(*first - f.clock->steady, 30s);
  EXPECT_EQ(time_grid_next_deadline(f.state), first) << "a pending deadline stays";

  f.clock->advance(31s);  // now past midnight: the 8th is no longer today
  EXPECT_FALSE(time_grid_next_deadline(f.state));
  f.state.grid.shown_day = ymd(2025, 1, 9);
  time_grid_next_deadline(f.state);
  f.clock->advance(60s);
  EXPECT_EQ(time_grid_next_deadline(f.state), f.clock->steady) << "a passed deadline ticks at once";
  EXPECT_EQ(*time_grid_next_deadline(f.state) - f.clock->steady, 59s);
}

TEST(TimeGridToday, FollowsTheDisplayZoneAndTakesTheRequestOnce) {
  GridFixture f(kDayScrollKind, "Pacific/Auckland");
  // Noon UTC is already 01:00 on the 9th in Auckland, which is 13 hours ahead in January.
  f.clock->utc = calendar_time::UtcTime{std::chrono::sys_days{ymd(2025, 1, 8)}.time_since_epoch() + 12h};
  EXPECT_EQ(time_grid_today(f.state), ymd(2025, 1, 9));
  EXPECT_FALSE(take_today_request(f.state.view));
  f.state.view.request_jump_to_today();
  EXPECT_TRUE(take_today_request(f.state.view));
  EXPECT_FALSE(take_today_request(f.state.view));
}

// Sizes are scaled, then rounded to physical pixels. The last case is 684 logical px wide, a
// factor of 684 / 760 = 0.9, so 16 becomes 14.4 and at scale 2 rounds to 14.5. In the tiny widget
// 16 * 0.72 = 11.52 rounds to 12.
TEST(TimeGridTextSizes, ScaleWithTheWidgetWithinTheStyleLimits) {
  const DayLabelSizing m;  // 8, 14, 10, 18
  struct Case {
    LayoutContext viewport;
    Rect widget;
    LabelSize large, small, regular;
  };
  const Case cases[] = {
      // Large window and widget: the factor is capped, sizes stay at the maximum.
      {{1600, 1400, 1}, {0, 0, 2, 2}, {16, 20}, {13, 17}, {14, 18}},
      // Tiny widget: factor 0.72 and whole pixels.
      {{400, 300, 1}, {0, 0, 2, 2}, {std::round(16 * 0.72f), std::round(20 * 0.72f)}, {9, std::round(17 * 0.72f)},
       {std::round(14 * 0.72f), std::round(18 * 0.72f)}},
      // At scale 2 sizes are whole physical pixels (halves of logical ones).
      {{760 * 2 * 0.9f, 1400, 2}, {0, 0, 2, 2}, {14.5f, 18}, {11.5f, 15.5f}, {12.5f, 16}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.viewport.width);
    const TimeGridTextSizes s = time_grid_text_sizes(m, c.widget, c.viewport);
    EXPECT_EQ(s.large, c.large);
    EXPECT_EQ(s.small, c.small);
    EXPECT_EQ(s.small_alt, c.small);
    EXPECT_EQ(s.regular, c.regular);
  }
}

// The cache must notice a new viewport and a changed metric alike. The first result is held as a
// copy, so it still reads 14 after the later calls.
TEST(TimeGridTextSizes, CacheFollowsSizeAndMetricChanges) {
  GridFixture f;
  const Rect widget{0, 0, 2, 2};
  const auto wide = cached_time_grid_text_sizes(f.state, widget, {1600, 1400, 1});
  EXPECT_EQ(cached_time_grid_text_sizes(f.state, widget, {400, 300, 1}).regular.font_size,
            std::round(14 * 0.72f));
  f.state.metrics.font_max = 20;
  EXPECT_EQ(cached_time_grid_text_sizes(f.state, widget, {1600, 1400, 1}).regular.font_size, 20);
  EXPECT_EQ(wide.regular.font_size, 14);
}

// The page draws arrows on the buttons; a language's texts that come later
// relabel them without turning the arrows back into words.
TEST(TimeGridButtons, NewLanguageTextsRelabelTheButtonsAndKeepTheirArrows) {
  // The arrows are found by name among the catalog's icons, so it is registered before the buttons
  // are given theirs.
  ASSERT_TRUE(vantrel_icon::icon_catalog_register(vantrel_icon::builtin_icon_catalog()).has_value());
  calendar_localization::CalendarTextSet german = calendar_localization::kEnglishCalendarTexts;
  german.previous_day = "Vorheriger Tag";
  german.next_day = "N\u00e4chster Tag";
  german.previous_week = "Vorherige Woche";
  german.next_week = "N\u00e4chste Woche";
  struct Case {
    std::uint64_t kind;
    const char* previous;
    const char* next;
  };
  for (const Case& c : {Case{kDayScrollKind, "Vorheriger Tag", "N\u00e4chster Tag"},
                        Case{kWeekScrollKind, "Vorherige Woche", "N\u00e4chste Woche"}}) {
    SCOPED_TRACE(c.previous);
    TimeGridState state(c.kind);
    // The arrows go on before the texts change, which is the order in which relabelling could lose
    // them.
    day_nav_button(state.prev_button, state.prev_button.label, "deltadown");
    day_nav_button(state.next_button, state.next_button.label, "deltaright");
    state.set_texts(german);
    EXPECT_EQ(state.prev_button.label, c.previous);
    EXPECT_EQ(state.next_button.label, c.next);
    for (const auto* button : {&state.prev_button, &state.next_button}) {
      EXPECT_TRUE(button->icon_only);
      EXPECT_NE(button->icon, nullptr);
    }
  }
}

TEST(TimeGridButtons, SitInTheHeaderAndClipToNarrowWidgets) {
  const LayoutContext viewport{400, 400, 1};
  const float px = viewport.px_to_units_x(1);
  const Rect wide{0, 0, 2, 2};
  auto r = time_grid_button_rects(wide, viewport, 44);
  EXPECT_NEAR(r.prev.min_x(), -1 + 14 * px, 1e-5f);
  EXPECT_NEAR(r.prev.width, 44 * px, 1e-5f);
  EXPECT_NEAR(r.next.max_x(), 1 - 14 * px, 1e-5f);
  // The header is 52 px high, and less the 14 px inset that leaves 38, so a row of 44 px is cut
  // down.
  EXPECT_NEAR(r.prev.height, 38 * px, 1e-5f) << "never taller than the header allows";
  EXPECT_NEAR(r.prev.y, 1 - 26 * px, 1e-5f);

  // At 40 px wide, each button starts 14 px in from its own side and is cut at the far edge, which
  // leaves it 26 px and makes the two overlap.
  const Rect narrow{0, 0, 40 * px, 2};  // narrower than 14 px + a row
  r = time_grid_button_rects(narrow, viewport, 44);
  EXPECT_NEAR(r.prev.max_x(), narrow.max_x(), 1e-5f);
  EXPECT_NEAR(r.next.min_x(), narrow.min_x(), 1e-5f);
}

// Release reports false and leaves a button under the pointer pressed; only the tap yields a
// direction, -1 for previous and 1 for next. The second cancel finds nothing pressed and says so.
TEST(TimeGridButtons, PressTrackAndReleaseLeaveTheFiringToTheTap) {
  GridFixture f;
  const Rect local{0, 0, 2, 2};
  const auto r = time_grid_button_rects(f.state, local, kViewport);
  EXPECT_FALSE(time_grid_buttons_press(f.state, 0, 0, local, kViewport));
  EXPECT_TRUE(time_grid_buttons_press(f.state, r.next.x, r.next.y, local, kViewport));
  EXPECT_TRUE(f.state.next_button.pressed);
  EXPECT_TRUE(time_grid_buttons_track(f.state, 0, 0, local, kViewport));
  EXPECT_FALSE(f.state.next_button.pressed);
  EXPECT_FALSE(time_grid_buttons_release(f.state, r.next.x, r.next.y, local, kViewport));
  EXPECT_TRUE(f.state.next_button.pressed);
  EXPECT_TRUE(time_grid_buttons_cancel(f.state));
  EXPECT_FALSE(time_grid_buttons_cancel(f.state));
  EXPECT_EQ(time_grid_buttons_tap(f.state, r.prev.x, r.prev.y, local, kViewport), -1);
  EXPECT_EQ(time_grid_buttons_tap(f.state, r.next.x, r.next.y, local, kViewport), 1);
  EXPECT_EQ(time_grid_buttons_tap(f.state, 0, 0, local, kViewport), 0);
  // A disabled button takes no tap, so the same point now gives 0.
  f.state.next_button.enabled = false;
  EXPECT_EQ(time_grid_buttons_tap(f.state, r.next.x, r.next.y, local, kViewport), 0);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
