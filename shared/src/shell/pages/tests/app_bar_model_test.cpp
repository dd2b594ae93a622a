/*
 * Checks the app bars as plain data, with no controller or widgets: which actions, titles, badges
 * and toggles each page's top and bottom bar gets. Actions are turned into readable names, so that
 * a bar can be compared as a list of strings in order. The later tests cover when two actions
 * count as the same one, and how the offline mark is shared out between a page's two bars.
 */
#include "shell/pages/app_bar/app_bar_model.h"

#include <gtest/gtest.h>

#include "languages/translate.h"
#include "texts/text_ids.h"
#include "local_settings/local_settings.h"

namespace qim_app_shared::shell::app_bar {
namespace {

// The expected strings in the tests are English, so models and labels are both asked for in this
// language.
constexpr auto kEnglish = local_settings::Language::en;

using ui_common::HostCommand;
using ui_common::HostCommandKind;

// What each entry shows: its label in English, or its icon's name.
std::vector<std::string> names(const std::vector<AppBarAction>& actions) {
  std::vector<std::string> out;
  for (const auto& a : actions) {
    // The label wins when an entry has one; the icon's name is used only without it, so "Month"
    // stands for the view chooser and "calplural" for an icon button.
    out.push_back(a.action.label ? std::string(languages::translate(kEnglish, *a.action.label))
                                 : std::string(a.action.icon));
  }
  return out;
}

TEST(PageIconSet, CalendarPagesCarryTheEverydayActionsAndOtherPagesNone) {
  struct Case {
    PageKind page;
    std::vector<std::string> left, right;
    std::string title;
  };
  // Both pages get the same inputs, yet only the month takes the title from them; the week's stays
  // empty.
  const IconSetInputs in{.month_title = "May 2025", .zoom_locked = true, .unread_notifications = true};
  for (const Case& k : {Case{PageKind::CalendarWeek, {"notifyread", "caltoday"}, {"calendarexportpdf", "eventadd"}, ""},
                        Case{PageKind::CalendarMonth,
                             {"notifyread", "zoomlock", "caltoday"},
                             {"calendarexportpdf", "eventadd"},
                             "May 2025"}}) {
    const auto m = page_icon_set(k.page, in);
    // Stops here when there is no icon set, since the lines below dereference it.
    ASSERT_TRUE(m);
    EXPECT_EQ(names(m->left), k.left);
    EXPECT_EQ(names(m->right), k.right);
    EXPECT_EQ(m->title, k.title);
    EXPECT_TRUE(m->left.front().badge);
  }
  // Index 1 is the zoom lock, between the notifications and today icons, and it mirrors the
  // zoom_locked input.
  EXPECT_TRUE(page_icon_set(PageKind::CalendarMonth, in)->left[1].toggled);
  // Default inputs have nothing unread, so the same first icon carries no badge.
  EXPECT_FALSE(page_icon_set(PageKind::CalendarDay, {})->left.front().badge);
  // Walks the page kinds by number, so the enum's order matters: a page with an icon set must have
  // a code below 5, or this loop fails.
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
    // No habit name is passed, so the habit page falls back to the general "Habits".
    const AppBarModel m = page_app_bar_model(k.page, kEnglish);
    EXPECT_EQ(m.title, k.title) << int(k.page);
    EXPECT_EQ(names(m.right), k.right) << int(k.page);
  }
  EXPECT_EQ(page_app_bar_model(PageKind::WellbeingHabitDetail, kEnglish, "Walk").title, "Walk");
  const auto sections = page_app_bar_model(PageKind::Wellbeing, kEnglish).left;
  // The loop below indexes three entries, so a different count has to end the test first.
  ASSERT_EQ(sections.size(), 3u);
  using core::wellbeing::WellbeingSection;
  const WellbeingSection order[] = {WellbeingSection::Habits, WellbeingSection::Journal, WellbeingSection::Affirmations};
  // The whole command is compared, so each section button must carry its own section as the
  // argument and nothing in the third field.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(sections[i].action.effect, (HostCommand{HostCommandKind::SelectWellbeingSection, order[i], {}}));
  }
  EXPECT_EQ(names(sections), (std::vector<std::string>{"Habits", "Three Good Things", "Affirmations"}));
  EXPECT_EQ(page_app_bar_model(PageKind::LinkedDevices, kEnglish).right[0].action.effect.kind,
            HostCommandKind::BackToSettings);
}

// The key is made of what an action does, not how it looks: two icons with one effect match, while
// one icon with two effects does not. The argument counts too, so Habits and Journal differ under
// the same command kind. View pickers are the exception, as they match each other whatever page
// they show, but never match a button, even one that goes to the same page.
TEST(AppBarModel, KeysSeparateEffectsArgumentsIncluded) {
  using core::wellbeing::WellbeingSection;
  using core::wellbeing::WellbeingView;
  using K = HostCommandKind;
  auto icon = [](std::string_view name, K kind, ui_common::HostArgument arg = {}) {
    return AppBarAction::icon(name, HostCommand{kind, std::move(arg), {}});
  };
  namespace views = texts::calendar_views;
  struct Case {
    AppBarAction a, b;
    bool same;
  };
  for (const Case& k :
       {Case{icon("a", K::AddEvent), icon("b", K::AddEvent), true},
        Case{icon("a", K::AddEvent), icon("a", K::OpenPdfExport), false},
        Case{icon("x", K::SelectWellbeingSection, WellbeingSection::Habits),
             icon("x", K::SelectWellbeingSection, WellbeingSection::Journal), false},
        Case{icon("x", K::SetWellbeingView, WellbeingView::Month), icon("x", K::SetWellbeingView, WellbeingView::Month),
             true},
        Case{AppBarAction::view_picker(views::day, PageKind::CalendarDay),
             AppBarAction::view_picker(views::week, PageKind::CalendarWeek), true},
        Case{AppBarAction::view_picker(views::day, PageKind::CalendarDay), icon("a", K::OpenCalendarDrawer), false},
        Case{icon("a", K::GoToPage, PageKind::CalendarDay),
             AppBarAction::view_picker(views::day, PageKind::CalendarDay), false}}) {
    EXPECT_EQ(same_key(k.a, k.b), k.same) << int(k.a.action.effect.kind) << " " << int(k.b.action.effect.kind);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar

namespace qim_app_shared::shell::app_bar {
namespace {

// Offline, each page's bars hold the page's name and the whole mark: the
// month's bottom bar after its month, a bar that names nothing as its note,
// and a page its top bar names (Wellbeing, between its sections and its
// actions; a habit, however long its name) on a bottom bar of its own while
// its title stays.
TEST(OfflineMark, EachPageShowsItsNameAndTheWholeMark) {
  // The expected titles below are built from this string, so a wrong mark ends the test instead of
  // failing each case again.
  const std::string mark = offline_mark_text(kEnglish, "28 Dec 2026, 08:39");
  ASSERT_EQ(mark, "Offline, last updated 28 Dec 2026, 08:39");
  // Without a time the whole "last updated" part goes, comma included.
  EXPECT_EQ(offline_mark_text(kEnglish, ""), "Offline");
  struct Case {
    PageKind page;
    std::string top;
    std::optional<std::string> bottom;
    TitleKind top_kind;
  };
  const Case cases[] = {
      {PageKind::CalendarMonth, "", "May 2025 \u00B7 " + mark, TitleKind::PageName},
      {PageKind::Contacts, mark, std::nullopt, TitleKind::Note},
      {PageKind::WellbeingHabitDetail, "Walk", mark, TitleKind::PageName},
      {PageKind::Wellbeing, "Wellbeing", mark, TitleKind::PageName},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.page));
    // The name "Walk" is passed for each page, but only the habit page uses it; Wellbeing keeps
    // its own title.
    AppBarModel top = page_app_bar_model(c.page, kEnglish, "Walk");
    // Only the month starts with a bottom bar here; the other three pages start with none.
    std::optional<AppBarModel> bottom = page_icon_set(c.page, {.month_title = "May 2025"});
    // Both bars are changed in place, and a missing bottom bar may be created: Wellbeing and the
    // habit page gain one for the mark, while Contacts takes it in the top bar and still has none.
    place_offline_mark(top, bottom, mark);
    EXPECT_EQ(top.title, c.top);
    EXPECT_EQ(top.title_kind, c.top_kind);
    // Checks presence both ways, so an unwanted bottom bar fails too, and the expected text is
    // read only when there is one.
    ASSERT_EQ(bottom.has_value(), c.bottom.has_value());
    if (bottom) EXPECT_EQ(bottom->title, *c.bottom);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::app_bar
