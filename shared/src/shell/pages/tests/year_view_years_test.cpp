// The year page's view tells the calendar pages which years it shows, on
// its first paint and as it scrolls.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app_icons/app_icons.h"
#include "shell/pages/calendar_pages.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_year/vantrel_calendar_year.h"

namespace qim_app_shared::shell::pages {

using ui_common::PageKind;

namespace {

namespace vc = qim::vantrel_controller;
using qim::vantrel_widgets::vantrel_calendar_year::VantrelCalendarYear;

TEST(YearViewYears, TheYearViewReportsTheYearsItShowsAsItScrolls) {
  // The icons are registered before the pages are built, and a failure here stops the test early.
  ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
  auto controller = vc::controller_new({900, 700, 1});
  CalendarPageContexts contexts(CalendarStore::create());
  std::vector<std::pair<int, int>> reported;
  // Set before the pages are built and painted, so that the very first report is caught.
  contexts.on_visible_years = [&reported](int first, int last) { reported.emplace_back(first, last); };
  std::array<qim::vantrel_templates::MountedTemplate, 5> pages;
  CalendarViews views;
  build_calendar_pages(*controller, contexts, Rect{0, 0, 2, 2}, pages, views);
  const auto year_view = views[std::uint8_t(PageKind::CalendarYear)];
  ASSERT_TRUE(year_view);

  // The first paint: the view must have reported its years by the end of this call, with no
  // scrolling.
  vc::controller_build_scene(*controller);
  ASSERT_FALSE(reported.empty());
  const int today = static_cast<int>(contexts.today().year());
  EXPECT_EQ(reported.back().first, today);
  // The last year may equal the first, when only one year fits in the view.
  EXPECT_GE(reported.back().second, today);

  auto* year = dynamic_cast<VantrelCalendarYear*>(vc::controller_widget(*controller, *year_view));
  ASSERT_NE(year, nullptr);
  const std::pair<int, int> before = reported.back();
  // Exactly two year heights, so the same number of years stays in view and both ends move by two:
  // 2030 to 2031 would become 2032 to 2033. No scene is built afterwards, so the report must come
  // from the scroll itself.
  ASSERT_TRUE(year->scroll_by(2.0f * year->year_height, controller->viewport));
  EXPECT_EQ(reported.back().first, before.first + 2);
  EXPECT_EQ(reported.back().second, before.second + 2);
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
