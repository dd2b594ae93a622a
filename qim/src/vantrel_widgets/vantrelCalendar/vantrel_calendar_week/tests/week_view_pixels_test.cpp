// The week view drawn through the OpenGL renderer and read back: a timed event
// across midnight is a chip in the all-day band on both days, pointed on the
// side it continues, with its colour inside each point and none past the tips.

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/gl_window.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/vantrel_calendar_week.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_week/week_layout.h"

namespace qim::vantrel_widgets::vantrel_calendar_week {
namespace {

using vantrel_calendar::testing::GlWindow;
using vantrel_calendar::testing::near_colour;
using day_source::test::local_ms;
using day_source::test::timed_event;
using day_source::test::ymd;

constexpr std::uint32_t kW = 1000, kH = 800;

TEST(WeekViewPixels, ChipAcrossMidnightIsColouredInsideBothPointsAndNotPastTheTips) {
  const char* zone = "America/New_York";
  auto store = vantrel_calendar::testing::store_with_events(
      zone, local_ms(zone, 2025, 2, 3, 12, 0), "#cc00cc",
      {timed_event("night", "c1", local_ms(zone, 2025, 1, 7, 22, 0), local_ms(zone, 2025, 1, 8, 2, 0), "Night")});

  auto widget = std::make_unique<VantrelCalendarWeek>();
  VantrelCalendarWeek* view = widget.get();
  view->state.grid.store = store.shared();
  view->show_date(ymd(2025, 1, 8));
  GlWindow window(kW, kH, std::move(widget));
  ASSERT_TRUE(window.context) << window.context.error().message;
  window.frame();
  ASSERT_FALSE(window.health->lost_reason());

  const LayoutContext v{float(kW), float(kH), 1};
  const WeekGeometry w = week_geometry(view->state, {0, 0, 2, 2}, v, 1);
  const Rect tue = w.chip(1, 0, v), wed = w.chip(2, 0, v);
  const float depth = v.px_to_units_x(std::max(std::round(v.units_to_px_y(w.grid.row_height) / 2.0f), 2.0f));
  ASSERT_GT(v.units_to_px_x(depth), 3.0f);
  const auto coloured = [&](float x, float y) { return near_colour(window.rgb_at(x, y), 0.8f, 0, 0.8f); };
  const float px = v.px_to_units_x(1);
  const float top = tue.max_y() - v.px_to_units_y(1.5f);

  struct Side {
    const char* name;
    float tip;   // x of the point's tip
    float into;  // +1 when the chip lies right of its tip
  };
  for (const Side& s : {Side{"Tuesday's right", tue.max_x(), -1}, Side{"Wednesday's left", wed.min_x(), +1}}) {
    SCOPED_TRACE(s.name);
    EXPECT_TRUE(coloured(s.tip + s.into * depth / 3, tue.y)) << "inside the point";
    EXPECT_FALSE(coloured(s.tip - s.into * 1.5f * px, tue.y)) << "past the tip";
    EXPECT_FALSE(coloured(s.tip + s.into * 1.5f * px, top)) << "the corner the point cuts off";
  }
  // The event is on Tuesday and Wednesday only.
  EXPECT_FALSE(coloured(w.chip(0, 0, v).x, tue.y));
  EXPECT_FALSE(coloured(w.chip(3, 0, v).x, tue.y));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar_week
