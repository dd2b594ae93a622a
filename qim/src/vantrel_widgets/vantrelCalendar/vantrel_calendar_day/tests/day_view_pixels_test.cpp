// The day view drawn through the OpenGL renderer and read back: a timed event's
// rounded box is in its calendar's colour between its hour lines, and the
// current-time line crosses it on top.

#include <gtest/gtest.h>

#include <cstdlib>

#include "vantrel_widgets/vantrelCalendar/time_grid_state/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/time_grid_state/time_grid_geometry.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_day/vantrel_calendar_day.h"

namespace qim::vantrel_widgets::vantrel_calendar_day {
namespace {

using vantrel_calendar::testing::GlWindow;
using vantrel_calendar::testing::near_colour;
using vantrel_calendar_db::test::local_ms;
using vantrel_calendar_db::test::timed_event;
using vantrel_calendar_db::test::ymd;

constexpr std::uint32_t kW = 800, kH = 700;

bool red(const std::array<int, 3>& c) { return near_colour(c, 1, 0, 0); }

TEST(DayViewPixels, EventBoxIsItsColourBetweenItsHourLines) {
  const char* zone = "Europe/Paris";
  auto store = vantrel_calendar::testing::store_with_events(
      zone, local_ms(zone, 2025, 1, 8, 10, 30), "#ff0000",
      {timed_event("e", "c1", local_ms(zone, 2025, 1, 8, 10, 0), local_ms(zone, 2025, 1, 8, 11, 0), "Standup")});

  auto widget = std::make_unique<VantrelCalendarDay>();
  VantrelCalendarDay* view = widget.get();
  view->state.grid.store = store;
  view->show_date(ymd(2025, 1, 8));
  GlWindow window(kW, kH, std::move(widget));
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  ASSERT_FALSE(window.health->lost_reason());

  const LayoutContext viewport{float(kW), float(kH), 1};
  const auto g = vantrel_calendar::time_grid_geometry({0, 0, 2, 2}, viewport, 0, view->state.grid.scroll_hours, 1.0f);
  // Right of the label, which starts at the box's top left.
  const int col = window.column(g.area_left + 0.85f * (g.area_right - g.area_left));
  const int line = window.row(g.hour_y(10.5f));
  const int hour_px = int(viewport.units_to_px_y(g.hour_height));
  ASSERT_GT(hour_px, 24);

  // The box fills its hour; a few rows around 10:30 are left to the current-time line.
  for (int r = line - hour_px / 4; r <= line + hour_px / 4; ++r) {
    if (std::abs(r - line) <= 3) continue;
    const auto c = window.rgb(col, r);
    EXPECT_TRUE(red(c)) << "row " << r << " of the box: " << c[0] << "," << c[1] << "," << c[2];
  }

  // The current-time line crosses the box on top of it.
  bool line_over_box = false;
  for (int r = line - 2; r <= line + 2; ++r) line_over_box = line_over_box || !red(window.rgb(col, r));
  EXPECT_TRUE(line_over_box) << "the current-time line is hidden under the event box";

  // Outside the hour the box is not drawn.
  EXPECT_FALSE(red(window.rgb(col, window.row(g.hour_y(9.75f)))));
  EXPECT_FALSE(red(window.rgb(col, window.row(g.hour_y(11.25f)))));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_day
