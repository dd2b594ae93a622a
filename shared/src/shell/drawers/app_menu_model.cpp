/*
 * Builds the menu's entries from one of two constant tables, chosen by the sign-in state,
 * translating labels and looking up icons on the way. The remaining functions interpret those
 * entries: which one is the profile link, how many rows they need and what text each shows. The
 * index lookups fall back to 0, so a theme or language that isn't offered selects the first
 * option. Nothing is kept between calls.
 */
#include "shell/drawers/app_menu_model.h"

#include "languages/language_name.h"
#include "languages/translate.h"
#include "texts/text_ids.h"
#include "vantrel_icon/icon_catalog.h"

namespace qim_app_shared::shell::drawers {
namespace {

using ui_common::PageKind;

// `page` counts only when `action` is OpenPage; other rows carry PageKind(0) as a filler.
struct EntrySpec {
  languages::TextId label;
  const char* icon;  // empty: none
  AppMenuAction action;
  PageKind page;
};

// Table order is the order on screen. The profile row is lifted out later by sync_app_menu_drawer,
// so its place here doesn't affect the list.
constexpr EntrySpec kSignedIn[] = {
    {texts::navigation::calendar, "calmonth", AppMenuAction::OpenPage, PageKind::CalendarMonth},
    {texts::navigation::wellbeing, "wellbeing", AppMenuAction::OpenPage, PageKind::Wellbeing},
    {texts::navigation::my_profile, "account", AppMenuAction::OpenPage, PageKind::Profile},
    {texts::navigation::contacts, "group", AppMenuAction::OpenPage, PageKind::Contacts},
    {texts::navigation::reminders, "alarm", AppMenuAction::OpenPage, PageKind::Reminders},
    {texts::navigation::notifications, "notifyread", AppMenuAction::OpenPage, PageKind::Notifications},
    {texts::program::posts, "posts", AppMenuAction::OpenPage, PageKind::Posts},
    {texts::navigation::settings, "settings", AppMenuAction::OpenPage, PageKind::Settings},
    {texts::navigation::sign_out, "keyoff", AppMenuAction::SignOut, PageKind(0)},
    {texts::navigation::language, "lang", AppMenuAction::Language, PageKind(0)},
    {texts::navigation::theme, "", AppMenuAction::Theme, PageKind(0)},
    {texts::navigation::terms_and_conditions, "", AppMenuAction::Terms, PageKind(0)},
    {texts::navigation::privacy_policy, "", AppMenuAction::Privacy, PageKind(0)},
    {texts::navigation::about, "", AppMenuAction::About, PageKind(0)},
    {texts::program::keyboard_shortcuts, "", AppMenuAction::KeyboardShortcuts, PageKind(0)},
};

// Signing in is an ordinary page link to Login, so it goes through OpenPage and closes the drawer.
// With no profile row here, the header has no button while signed out.
constexpr EntrySpec kSignedOut[] = {
    {texts::navigation::language, "lang", AppMenuAction::Language, PageKind(0)},
    {texts::navigation::theme, "", AppMenuAction::Theme, PageKind(0)},
    {texts::navigation::sign_in, "key", AppMenuAction::OpenPage, PageKind::Login},
    {texts::navigation::terms_and_conditions, "", AppMenuAction::Terms, PageKind(0)},
    {texts::navigation::privacy_policy, "", AppMenuAction::Privacy, PageKind(0)},
    {texts::navigation::about, "", AppMenuAction::About, PageKind(0)},
};

}  // namespace

std::vector<AppMenuEntry> build_app_menu_model(const AppMenuInputs& in) {
  std::vector<AppMenuEntry> entries;
  auto add = [&](const EntrySpec& spec) {
    AppMenuEntry e;
    e.label = std::string(languages::translate(in.language, spec.label));
    e.icon_name = spec.icon;
    // An empty name skips the lookup. When the catalog lacks a named icon, `icon` is null but
    // `icon_name` remains, so the two cases can be told apart.
    if (!e.icon_name.empty()) e.icon = qim::vantrel_icon::icon_catalog_find(e.icon_name);
    e.action = spec.action;
    e.page = spec.page;
    // Both conditions are needed because `page` has no meaning for other actions.
    if (spec.action == AppMenuAction::OpenPage && spec.page == PageKind::Notifications) {
      e.unread = in.unread_notifications;
      e.dot_offset = {1, 0};
    }
    entries.push_back(std::move(e));
  };
  if (in.signed_in) {
    for (const auto& spec : kSignedIn) add(spec);
  } else {
    for (const auto& spec : kSignedOut) add(spec);
  }
  return entries;
}

bool is_profile_link(const AppMenuEntry& entry) {
  return entry.action == AppMenuAction::OpenPage && entry.page == PageKind::Profile;
}

// Starts at 1 for the header. Signed in, 15 entries with one profile link give 1 + 14 = 15 rows;
// signed out, 6 entries give 7.
std::uint64_t app_menu_row_count(const std::vector<AppMenuEntry>& entries) {
  std::uint64_t n = 1;
  for (const auto& e : entries) n += is_profile_link(e) ? 0 : 1;
  return n;
}

// The result is used directly as an index by app_menu_entry_label, so it must stay within
// kThemeOptions even when nothing matches.
std::size_t theme_option_index(local_settings::ThemeChoice theme) {
  for (std::size_t i = 0; i < kThemeOptions.size(); ++i) {
    if (kThemeOptions[i].theme == theme) return i;
  }
  return 0;
}

std::size_t language_option_index(languages::Language language) {
  for (std::size_t i = 0; i < kLanguageOptions.size(); ++i) {
    if (kLanguageOptions[i] == language) return i;
  }
  return 0;
}

std::string app_menu_entry_label(const AppMenuEntry& entry, local_settings::ThemeChoice theme,
                                 languages::Language language) {
  switch (entry.action) {
    case AppMenuAction::Theme:
      // The chooser entries ignore entry.label and show the current choice, so their text changes
      // with the theme or language even if the model's label doesn't.
      return std::string(languages::translate(language, kThemeOptions[theme_option_index(theme)].label));
    case AppMenuAction::Language:
      return std::string(languages::translate(language, languages::language_name(language)));
    case AppMenuAction::OpenPage:
    case AppMenuAction::Terms:
    case AppMenuAction::Privacy:
    case AppMenuAction::About:
    case AppMenuAction::KeyboardShortcuts:
    case AppMenuAction::SignOut:
      return entry.label;
  }
  return entry.label;
}

}  // namespace qim_app_shared::shell::drawers
