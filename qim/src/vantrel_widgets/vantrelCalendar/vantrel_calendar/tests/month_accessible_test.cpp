// The month grid as a screen reader reads it: a table of the week rows the
// grid shows, each day a cell named by the page's namer from that day's
// items, the selected day selected, and a cell's action selecting its day.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/month_fixture.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

namespace dst = day_source::test;
using testing::day;
using testing::MonthFixture;

// A fixture whose view names each day by its date and its items' labels.
struct NamedMonth : MonthFixture {
  // Puts a second view in place of the one the fixture made, so state set on the first view
  // doesn't carry over; tests add events and paint after this.
  NamedMonth() {
    VantrelCalendar::Options o = options();
    // The namer only joins the date and the labels with " | ". The start time in "09:30 Standup"
    // is already part of the item's label.
    o.name_day = [](Day d, std::span<const day_source::DayItem> items) {
      std::string name = format_ymd(std::chrono::year_month_day{d});
      for (const auto& item : items) name += " | " + item.label;
      return name;
    };
    view = std::make_unique<VantrelCalendar>(std::move(o));
  }
};

TEST(MonthAccessible, TheGridIsATableOfTheShownWeeksWithTheSelectedDaySelected) {
  NamedMonth f;
  EXPECT_EQ(f.view->accessible().role, AccessibleRole::Table);
  EXPECT_TRUE(f.view->accessible_cells().empty()) << "nothing is laid out before the first paint";
  f.store.put(dst::timed_event("e1", "c1", dst::utc_ms(2026, 3, 4, 9, 30), dst::utc_ms(2026, 3, 4, 10, 0), "Standup"));
  f.store.put(dst::timed_event("e2", "c1", dst::utc_ms(2026, 3, 4, 14, 0), dst::utc_ms(2026, 3, 4, 15, 0), "Review"));
  f.paint();

  // The events went into the store before the paint, so the cells read here were laid out with
  // them.
  const auto cells = f.view->accessible_cells();
  // Whole weeks are needed by the loop below, which takes i / 7 as the row and i % 7 as the
  // column: cell 9 is row 1, column 2.
  ASSERT_EQ(cells.size() % 7, 0u);
  ASSERT_GE(cells.size(), 28u) << "a month grid shows at least four whole weeks";
  const Rect grid = f.grid();
  std::set<std::int64_t> days;
  std::vector<std::size_t> selected;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const AccessibleCell& cell = cells[i];
    SCOPED_TRACE(cell.name);
    EXPECT_EQ(cell.role, AccessibleRole::TableCell);
    EXPECT_EQ(cell.row, i / 7) << "rows run in order";
    EXPECT_EQ(cell.column, i % 7) << "columns run Monday to Sunday";
    // A cell's key is its day's count since the epoch, so it converts straight back to a Day.
    EXPECT_EQ(weekday_from_monday(Day{std::chrono::days{cell.key}}), cell.column);
    EXPECT_TRUE(days.insert(cell.key).second) << "a day is one cell";
    // y grows upwards. The two checks ask for overlap, not containment, so a row cut by the grid's
    // edge passes and one merely touching it fails.
    EXPECT_LT(cell.bounds.min_y(), grid.max_y());
    EXPECT_GT(cell.bounds.max_y(), grid.min_y()) << "every cell shows in the grid";
    if (cell.selected) selected.push_back(i);
    if (i > 0) EXPECT_EQ(cell.key, cells[i - 1].key + 1) << "days follow one another";
  }
  // The test taps nothing: 4 March is the day the view starts with.
  ASSERT_EQ(selected.size(), 1u);
  EXPECT_EQ(cells[selected[0]].name, "2026-03-04 | 09:30 Standup | 14:00 Review") << "the namer had the day's items in order";
  EXPECT_EQ(f.view->accessible().selected_cell_key, cells[selected[0]].key);
  const auto quiet = std::find_if(cells.begin(), cells.end(), [&](const AccessibleCell& c) {
    return c.key == day(2026, 3, 5).time_since_epoch().count();
  });
  ASSERT_NE(quiet, cells.end());
  EXPECT_EQ(quiet->name, "2026-03-05") << "a day without items has only its date";
}

TEST(MonthAccessible, ACellsActionSelectsItsDayAsATapWould) {
  NamedMonth f;
  f.paint();
  auto cells = f.view->accessible_cells();
  const Day target = day(2026, 3, 12);
  // One past the end stands for "not found", which the assertion after the loop catches before the
  // index is used.
  std::size_t index = cells.size();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (cells[i].key == target.time_since_epoch().count()) index = i;
  }
  ASSERT_LT(index, cells.size());
  ASSERT_TRUE(f.view->activate_accessible_cell(index));
  EXPECT_EQ(f.view->state.selected_date, target);
  EXPECT_EQ(f.view->accessible().selected_cell_key, target.time_since_epoch().count());
  // The earlier list is a copy, so the new selection shows only in a fresh one; no paint is needed
  // in between.
  cells = f.view->accessible_cells();
  EXPECT_TRUE(cells[index].selected);
  EXPECT_FALSE(f.view->activate_accessible_cell(cells.size())) << "no cell past the last";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
