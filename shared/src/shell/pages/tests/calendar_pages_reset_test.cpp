/*
 * Leaves pending requests in three calendar view handles and in the per-page cells of one
 * CalendarPageContexts, calls reset_for_account, and compares both sides. What a user asked for,
 * such as a committed range or a jump to today, has to vanish. How a view is set up, such as its
 * visible range, has to survive.
 */
#include "shell/pages/calendar_pages.h"

#include <gtest/gtest.h>

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;

namespace {

namespace cal = qim::vantrel_widgets::vantrel_calendar;

TEST(CalendarPagesAccountReset, NothingTheOldAccountDidInTheViewsCarriesOver) {
  CalendarPageContexts pages(CalendarStore::create());
  const cal::Day day{CalendarDate{std::chrono::year{2030}, std::chrono::month{3}, std::chrono::day{15}}};
  const cal::Day last{CalendarDate{std::chrono::year{2030}, std::chrono::month{3}, std::chrono::day{17}}};
  for (cal::CalendarViewHandle* handle : {&pages.month_view, &pages.agenda_view, &pages.year_view}) {
    handle->set_selection_enabled(true);
    handle->set_visible_range(day, day, last);
    auto s = handle->lock();
    s->committed_range = {day, last};  // a long press that would open "Add Event"
    s->double_tapped_date = day;
    s->range_start = day;
    s->jump_to_today = true;
  }
  for (PageKind page : {PageKind::CalendarAgenda, PageKind::CalendarDay, PageKind::CalendarMonth,
                        PageKind::CalendarWeek, PageKind::CalendarYear}) {
    pages.request_today(page);
    // Marking the current revision as seen gives the last check its meaning: without it a cell
    // could differ from the store even if the reset did nothing.
    pages.cells(page).seen_revision = pages.store.revision();
  }

  pages.reset_for_account();

  for (const cal::CalendarViewHandle* handle : {&pages.month_view, &pages.agenda_view, &pages.year_view}) {
    const auto s = handle->snapshot();
    // Two empty days, so no half of the old range is left behind.
    EXPECT_EQ(s.committed_range, (std::pair<cal::MaybeDay, cal::MaybeDay>{}));
    EXPECT_FALSE(s.double_tapped_date);
    EXPECT_FALSE(s.range_start);
    EXPECT_FALSE(s.jump_to_today);
    // What the view is set up for and shows stays.
    EXPECT_TRUE(s.selection_enabled);
    EXPECT_EQ(s.visible_range.first, day);
  }
  for (const CalendarPageCells& cells : pages.pages) {
    EXPECT_FALSE(cells.go_to_today);
    EXPECT_NE(cells.seen_revision, pages.store.revision()) << "the next refresh frame repaints";
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
