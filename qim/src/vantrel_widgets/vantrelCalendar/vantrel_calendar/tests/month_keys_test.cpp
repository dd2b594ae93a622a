// The month grid from the keys: the selected day stays in sight however far
// the keys move it, and the table a screen reader reads is named by the
// month the grid shows, as the page's title is, not by the selected day.

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using testing::day;
using testing::MonthFixture;

bool cell_shown(MonthFixture& f, Day date) {
  const Rect grid = f.grid();
  for (const auto& c : range_cell_rects(f.view->state, grid, f.viewport)) {
    if (c.date == date) return c.cy + c.height / 2 <= grid.max_y() + 1e-4f && c.cy - c.height / 2 >= grid.min_y() - 1e-4f;
  }
  return false;
}

TEST(MonthKeys, TheSelectedDayStaysInSightAndTheTableIsNamedByTheShownMonth) {
  struct Case {
    const char* name;
    std::vector<KeyAction> keys;
    Day selected;
    const char* table;
  } cases[] = {
      {"a day on", {KeyAction::Right}, day(2026, 3, 5), "March 2026"},
      {"into next month's days the grid shows", {KeyAction::Down, KeyAction::Down, KeyAction::Down, KeyAction::Down},
       day(2026, 4, 1), "March 2026"},
      {"a page down", {KeyAction::Right, KeyAction::Right, KeyAction::Right, KeyAction::Right, KeyAction::Right,
                       KeyAction::Down, KeyAction::PageDown},
       day(2026, 4, 16), "April 2026"},
      {"two pages down", {KeyAction::PageDown, KeyAction::PageDown}, day(2026, 5, 4), "May 2026"},
      {"a page up", {KeyAction::PageUp}, day(2026, 2, 4), "February 2026"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MonthFixture f;
    f.paint();
    for (KeyAction key : c.keys) {
      ASSERT_TRUE(f.view->key_action(key));
      f.paint();
    }
    EXPECT_EQ(f.view->state.selected_date, c.selected);
    EXPECT_TRUE(cell_shown(f, c.selected)) << "the selected day is out of sight";
    EXPECT_EQ(f.view->accessible().name, c.table);
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
