#include "shell/pages/app_bar/app_bar_model.h"

#include <gtest/gtest.h>

#include "local_settings/local_settings.h"

namespace qim_app_shared::shell::app_bar {
namespace {

constexpr auto kEnglish = local_settings::Language::en;

std::vector<std::string> names(const std::vector<AppBarAction>& actions) {
  std::vector<std::string> out;
  for (const auto& a : actions) out.push_back(a.text);
  return out;
}

TEST(PageIconSet, CalendarPagesCarryTheEverydayActionsAndOtherPagesNone) {
  struct Case {
    PageKind page;
    std::vector<std::string> left, right;
    std::string title;
  };
  const IconSetInputs in{.month_title = "May 2025", .zoom_locked = true, .unread_notifications = true};
  for (const Case& k : {Case{PageKind::CalendarWeek, {"notifyread", "caltoday"}, {"calendarexportpdf", "eventadd"}, ""},
                        Case{PageKind::CalendarMonth,
                             {"notifyread", "zoomlock", "caltoday"},
                             {"calendarexportpdf", "eventadd"},
                             "May 2025"}}) {
    const auto m = page_icon_set(k.page, in);
    ASSERT_TRUE(m);
    EXPECT_EQ(names(m->left), k.left);
    EXPECT_EQ(names(m->right), k.right);
    EXPECT_EQ(m->title, k.title);
    EXPECT_TRUE(m->left.front().badge);
  }
  EXPECT_TRUE(page_icon_set(PageKind::CalendarMonth, in)->left[1].toggled);
  EXPECT_FALSE(page_icon_set(PageKind::CalendarDay, {})->left.front().badge);
  for (int code = 5; code < ui_common::kPageKindCount; ++code) EXPECT_FALSE(page_icon_set(PageKind(code), in));
}

TEST(AppBarModel, TopBarsByPage) {
  struct Case {
    PageKind page;
    std::string title;
    std::vector<std::string> right;
  };
  for (const Case& k : {Case{PageKind::CalendarMonth, "", {"Month", "calplural"}},
                        Case{PageKind::CalendarWeek, "", {"Week", "calplural"}},
                        Case{PageKind::Wellbeing, "Wellbeing", {"History range", "New Habit"}},
                        Case{PageKind::WellbeingHabitDetail, "Habits", {"arrowleft"}},
                        Case{PageKind::LinkedDevices, "", {"arrowleft"}},
                        Case{PageKind::Notifications, "", {}}}) {
    const AppBarModel m = page_app_bar_model(k.page, kEnglish);
    EXPECT_EQ(m.title, k.title) << int(k.page);
    EXPECT_EQ(names(m.right), k.right) << int(k.page);
  }
  EXPECT_EQ(page_app_bar_model(PageKind::WellbeingHabitDetail, kEnglish, "Walk").title, "Walk");
  const auto sections = page_app_bar_model(PageKind::Wellbeing, kEnglish).left;
  ASSERT_EQ(sections.size(), 3u);
  using core::wellbeing::WellbeingSection;
  const WellbeingSection order[] = {WellbeingSection::Habits, WellbeingSection::Journal, WellbeingSection::Affirmations};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sections[i].code, AppBarCode::SelectSection);
    EXPECT_EQ(sections[i].argument, ui_common::HostArgument(order[i]));
  }
  EXPECT_EQ(names(sections), (std::vector<std::string>{"Habits", "Three Good Things", "Affirmations"}));
  EXPECT_EQ(page_app_bar_model(PageKind::LinkedDevices, kEnglish).right[0].code, AppBarCode::BackToSettings);
}

TEST(AppBarModel, KeysSeparateCodesAndTheArgumentsOfTheCodesThatCarryOne) {
  using core::wellbeing::WellbeingSection;
  using core::wellbeing::WellbeingView;
  auto with_arg = [](AppBarCode code, ui_common::HostArgument arg) {
    AppBarAction a = AppBarAction::icon("x", code);
    a.argument = arg;
    return a;
  };
  using C = AppBarCode;
  struct Case {
    AppBarAction a, b;
    bool same;
  };
  for (const Case& k :
       {Case{AppBarAction::icon("a", C::AddEvent), AppBarAction::icon("b", C::AddEvent), true},
        Case{AppBarAction::icon("a", C::AddEvent), AppBarAction::icon("a", C::ExportPdf), false},
        Case{with_arg(C::SelectSection, WellbeingSection::Habits), with_arg(C::SelectSection, WellbeingSection::Journal),
             false},
        Case{with_arg(C::SetWellbeingView, WellbeingView::Month), with_arg(C::SetWellbeingView, WellbeingView::Month),
             true},
        Case{with_arg(C::Notifications, WellbeingView::Today), with_arg(C::Notifications, WellbeingView::Week), true},
        Case{AppBarAction::view_picker("Day"), AppBarAction::view_picker("Week"), true},
        Case{AppBarAction::view_picker("Day"), AppBarAction::icon("a", C::OpenCalendars), false}}) {
    EXPECT_EQ(same_key(k.a, k.b), k.same) << int(k.a.code) << " " << int(k.b.code);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
