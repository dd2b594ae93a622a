// The app menu's entries by sign-in state, their shown labels, and the
// choosers' option order.

#include <gtest/gtest.h>

#include "shell/drawers/app_menu_model.h"

namespace qim_app_shared::shell::drawers {
namespace {

using ui_common::PageKind;

// Pulls the labels out in list order, so one vector comparison catches a missing, extra or moved
// entry.
std::vector<std::string> labels(const std::vector<AppMenuEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.label);
  return out;
}

TEST(AppMenuModel, SignedInListsEveryPageWithTheUnreadDotOnNotificationsOnly) {
  const auto entries = build_app_menu_model({.signed_in = true, .unread_notifications = true});
  EXPECT_EQ(labels(entries),
            (std::vector<std::string>{"Calendar", "Wellbeing", "My Profile", "Contacts", "Reminders", "Notifications",
                                      "Posts", "Settings", "Sign Out", "Language", "Theme", "Terms and Conditions",
                                      "Privacy Policy", "About", "Keyboard Shortcuts"}));
  // The action is tested along with the page: an entry that carries the Notifications page but
  // does something else must have no dot. Entries without a dot keep the offset {0, 0}.
  for (const auto& e : entries) {
    SCOPED_TRACE(e.label);
    const bool notifications = e.page == PageKind::Notifications && e.action == AppMenuAction::OpenPage;
    EXPECT_EQ(e.unread, notifications);
    EXPECT_EQ(e.dot_offset, (notifications ? std::array<std::int8_t, 2>{1, 0} : std::array<std::int8_t, 2>{0, 0}));
  }
  // 15 entries, less the profile entry, plus the header's own row, gives 15 again.
  EXPECT_EQ(app_menu_row_count(entries), 15u);  // the profile link becomes the header's button
  EXPECT_EQ(entries[6].page, PageKind::Posts);
  EXPECT_EQ(entries[6].action, AppMenuAction::OpenPage);
  EXPECT_EQ(entries[6].icon_name, "posts");
}

TEST(AppMenuModel, SignedOutOffersSignInThird) {
  const auto entries = build_app_menu_model({.signed_in = false, .unread_notifications = true});
  ASSERT_EQ(entries.size(), 6u);
  EXPECT_EQ(entries[2].label, "Sign In");
  EXPECT_EQ(entries[2].page, PageKind::Login);
  // With no profile entry to take out, the header's row simply adds one: 6 + 1 = 7.
  EXPECT_EQ(app_menu_row_count(entries), 7u);
}

TEST(AppMenuModel, ChoosersShowTheCurrentThemeAndLanguage) {
  const auto entries = build_app_menu_model({.signed_in = false});
  using local_settings::ThemeChoice;
  // A chooser's shown label follows the current choice passed in: entries[1] follows the theme and
  // entries[0] the language, while entries[2] shows its own label whatever the two are.
  EXPECT_EQ(app_menu_entry_label(entries[1], ThemeChoice::super_pink, languages::Language::en), "Dizor Iror");
  EXPECT_EQ(theme_option_index(ThemeChoice::super_pink), 4u);
  EXPECT_EQ(theme_option_index(ThemeChoice::classic_light), 0u);
  EXPECT_EQ(app_menu_entry_label(entries[0], ThemeChoice::classic_light, languages::Language::en), "English");
  // Option indices count from 0 in the chooser's order, so an option added or moved ahead of this
  // one changes the number.
  EXPECT_EQ(language_option_index(languages::Language::fi), 21u);
  EXPECT_EQ(app_menu_entry_label(entries[2], ThemeChoice::classic_light, languages::Language::en), "Sign In");
}

}  // namespace
}  // namespace qim_app_shared::shell::drawers
