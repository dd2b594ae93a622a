// The month view driven by the controller's own pointer dispatch, as the
// window delivers input.

#include <gtest/gtest.h>

#include <functional>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_controller/timing.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace std::chrono_literals;
using testing::day;

TEST(MonthController, LongPressThroughTheControllerSelectsADayAndADragExtendsIt) {
  testing::MonthFixture f;
  auto c = vantrel_controller::controller_new(f.viewport);
  auto* view = f.view.get();
  vantrel_controller::controller_insert_widget(*c, std::nullopt, f.local, {}, std::move(f.view));
  vantrel_controller::controller_ensure_layout(*c);
  DisplayList scratch;
  view->render(scratch, f.local, f.viewport);
  const Day pressed = view->state.anchor_week + std::chrono::days{9};
  std::optional<std::pair<float, float>> p;
  for (const auto& cell : range_cell_rects(view->state, f.grid(), f.viewport))
    if (cell.date == pressed) p = std::pair{cell.cx, cell.cy};
  ASSERT_TRUE(p);
  ASSERT_TRUE(vantrel_controller::controller_pointer_down(*c, {p->first, p->second}, false));
  f.clock->advance(550ms);
  vantrel_controller::controller_pointer_up(*c, {p->first, p->second}, false);
  EXPECT_EQ(view->state.view_handle.snapshot().range_start, pressed);
  // Drag the end handle two days on.
  view->render(scratch, f.local, f.viewport);
  std::optional<SelectionTarget> end;
  for (const auto& t : view->state.view_handle.snapshot().selection_targets)
    if (t.kind == SelectionTarget::EndHandle) end = t;
  ASSERT_TRUE(end);
  std::optional<std::pair<float, float>> later;
  for (const auto& cell : range_cell_rects(view->state, f.grid(), f.viewport))
    if (cell.date == pressed + std::chrono::days{2}) later = std::pair{cell.cx, end->cy};
  ASSERT_TRUE(later);
  ASSERT_TRUE(vantrel_controller::controller_pointer_down(*c, {end->cx, end->cy}, false));
  vantrel_controller::controller_pointer_drag(*c, {(end->cx + later->first) / 2, later->second});
  vantrel_controller::controller_pointer_drag(*c, {later->first, later->second});
  vantrel_controller::controller_pointer_up(*c, {later->first, later->second}, false);
  EXPECT_EQ(view->state.view_handle.snapshot().range_end, pressed + std::chrono::days{2});
  // The middle button never starts a selection.
  view->state.view_handle.reset();
  vantrel_controller::controller_pointer_down(*c, {p->first, p->second}, true);
  f.clock->advance(600ms);
  vantrel_controller::controller_pointer_up(*c, {p->first, p->second}, true);
  EXPECT_FALSE(view->state.view_handle.snapshot().range_start);
}

// Each animation of the view comes to rest after its course through the
// frames that step it, painted or not (a window that does not draw still
// steps them), and the view then asks for no frame: opened with the zoom
// lock on today's week, a locked tap moving the zoom to another week, a
// scroll whose month tint fades.
TEST(MonthController, EveryAnimationRestsAfterItsCourseWithoutAPaint) {
  namespace vc = vantrel_controller;
  struct Case {
    const char* name;
    bool locked;
    std::function<void(testing::MonthFixture&, vc::VantrelController&, vc::WidgetId, VantrelCalendar&)> start;
  };
  const auto tap = [](testing::MonthFixture& f, VantrelCalendar& view, Day d) {
    std::optional<std::pair<float, float>> p;
    for (const auto& cell : range_cell_rects(view.state, f.grid(), f.viewport))
      if (cell.date == d) p = std::pair{cell.cx, cell.cy};
    ASSERT_TRUE(p) << "no cell for the tapped day";
    view.tap(p->first, p->second, f.local, f.viewport);
  };
  const Case cases[] = {
      {"opened locked", true,
       [](testing::MonthFixture& f, vc::VantrelController&, vc::WidgetId, VantrelCalendar& view) {
         // As the month page opens it: on today, the lock stored on.
         view.jump_to_date(view.today(), f.local.y, f.local.height, f.viewport.height, f.viewport.scale);
       }},
      {"locked tap on another week", true,
       [&](testing::MonthFixture& f, vc::VantrelController&, vc::WidgetId, VantrelCalendar& view) {
         tap(f, view, day(2026, 3, 12));
         f.clock->advance(300ms);
         DisplayList settled;
         view.render(settled, f.local, f.viewport);
         tap(f, view, day(2026, 3, 19));
         EXPECT_TRUE(view.state.focus_anim_start) << "the focus did not move over";
       }},
      {"scroll into the next month", false,
       [](testing::MonthFixture& f, vc::VantrelController& c, vc::WidgetId id, VantrelCalendar& view) {
         const MaybeDay month = view.state.current_month;
         while (view.state.current_month == month) {
           vc::controller_scroll_dispatch(c, id, f.row_height());
           ASSERT_LT(view.state.anchor_week, day(2026, 9, 1)) << "the month never changed";
         }
         EXPECT_TRUE(view.state.month_fill.anim_start) << "no tint fade";
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    testing::MonthFixture f(k.locked);
    auto c = vc::controller_new(f.viewport);
    auto* view = f.view.get();
    const vc::WidgetId id = vc::controller_insert_widget(*c, std::nullopt, f.local, {}, std::move(f.view));
    vc::controller_ensure_layout(*c);
    DisplayList first;
    view->render(first, f.local, f.viewport);
    k.start(f, *c, id, *view);
    ASSERT_TRUE(vc::controller_has_animation(*c)) << "nothing started";
    // 400 ms of frames at 120 Hz, none of them painting the view.
    for (int frame = 0; frame < 48; ++frame) {
      f.clock->advance(std::chrono::nanoseconds(8'333'333));
      vc::controller_advance_animations(*c, f.clock->monotonic_now());
    }
    EXPECT_FALSE(vc::controller_has_animation(*c)) << "still animating";
    EXPECT_FALSE(view->next_deadline()) << "still asks for a frame";
  }
}

// A month that is built but not shown (the month page behind the sign-in
// page), opened locked so its zoom eases in, is stepped to rest by the first
// frame after its course, and then asks for none: its deadline is due by a
// turn that began before the view read the clock, as it always does with a
// clock that moves on between reads. Its deadline used to be the clock's own
// reading, always just ahead of the turn: never due, never slept on, so the
// event loop spun without a frame to step it.
TEST(MonthController, AHiddenMonthWhoseZoomHasRunItsCourseComesToRest) {
  namespace vc = vantrel_controller;
  testing::MonthFixture f(true);
  auto c = vc::controller_new(f.viewport);
  auto* view = f.view.get();
  const vc::WidgetId id = vc::controller_insert_widget(*c, std::nullopt, f.local, {}, std::move(f.view));
  vc::controller_set_visible(*c, id, false);
  vc::controller_ensure_layout(*c);
  view->jump_to_date(view->today(), f.local.y, f.local.height, f.viewport.height, f.viewport.scale);
  ASSERT_TRUE(view->is_animating()) << "the zoom did not start";
  f.clock->advance(300ms);
  f.clock->per_read = std::chrono::microseconds(1);
  const vc::MountedWidget* entry = vc::controller_entry(*c, id);
  ASSERT_TRUE(entry);
  // One turn of the event loop: its instant is read first.
  const Instant turn = f.clock->monotonic_now();
  const std::optional<Instant> due = vc::controller_entry_deadline(*c, *entry);
  ASSERT_TRUE(due) << "a finished zoom not yet stepped asks for no frame";
  EXPECT_LE(*due, turn) << "the finished zoom is not due by the turn";
  // The frame that turn asks for steps the view to rest, even one stamped
  // with the turn's own instant.
  vc::controller_advance_animations(*c, turn);
  EXPECT_FALSE(view->is_animating()) << "the frame did not step the hidden month";
  EXPECT_FALSE(vc::controller_entry_deadline(*c, *entry)) << "the hidden month still asks for frames";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
