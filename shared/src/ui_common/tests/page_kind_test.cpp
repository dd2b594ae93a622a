/*
 * Checks that remembered pages survive the way to a page kind and back, that screen names are
 * unique, and that an out-of-range byte falls back to the month page.
 */
#include "ui_common/page_kind.h"

#include <gtest/gtest.h>

#include <set>

namespace qim_app_shared::ui_common {
namespace {

using local_settings::LastViewedPage;

TEST(PageKind, EveryRememberedPageLandsOnAPageThatIsRememberedTheSameWay) {
  // The loop ends at calendar_month, so a value numbered after it would not be tried.
  for (int v = 0; v <= int(LastViewedPage::calendar_month); ++v) {
    const auto remembered = LastViewedPage(v);
    EXPECT_EQ(remembered_page(landing_page(remembered)), remembered) << v;
  }
  EXPECT_EQ(landing_page(LastViewedPage::wellbeing), PageKind::Wellbeing);
  EXPECT_EQ(remembered_page(PageKind::WellbeingHabitDetail), LastViewedPage::wellbeing);
  for (PageKind p : {PageKind::Notifications, PageKind::Login, PageKind::Settings, PageKind::Reminders}) {
    EXPECT_FALSE(remembered_page(p)) << int(p);
  }
}

TEST(PageKind, ScreenNamesAreDistinctAndThePostsPageHasNone) {
  std::set<std::string_view> names;
  for (int k = 0; k < kPageKindCount; ++k) {
    const auto name = screen_name(PageKind(k));
    EXPECT_EQ(name.has_value(), PageKind(k) != PageKind::Posts) << k;
    // The set's insert reports false for a name it already holds, so a duplicate fails here.
    if (name) { EXPECT_TRUE(names.insert(*name).second) << *name; }
  }
  EXPECT_EQ(screen_name(PageKind::CalendarMonth), "calendar");
  EXPECT_EQ(page_kind_from_byte(200), PageKind::CalendarMonth);
}

}  // namespace
}  // namespace qim_app_shared::ui_common
