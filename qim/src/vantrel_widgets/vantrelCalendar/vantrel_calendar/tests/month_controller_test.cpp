// The month view driven by the controller's own pointer dispatch, as the
// window delivers input.

#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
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

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
