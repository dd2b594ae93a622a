#pragma once
// The app menu's entries for the current sign-in state: the pages, the
// language and theme choosers, the documents, the keyboard shortcuts' list
// and signing in or out. Built
// afresh whenever needed; never stored.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "languages/language.h"
#include "pages/theme_menu/theme_menu.h"
#include "ui_common/page_kind.h"

namespace qim::vantrel_icon {
class IconSource;  // catalogue icons live for the whole run
}

namespace qim_app_shared::shell::drawers {

enum class AppMenuAction : std::uint8_t {
  OpenPage = 0,
  Terms = 3,
  Privacy = 4,
  About = 5,
  Theme = 6,
  Language = 7,
  SignOut = 8,
  KeyboardShortcuts = 9,
};

struct AppMenuEntry {
  std::string label;
  /// The catalog's icon, absent when the entry has none or the catalog lacks it.
  const qim::vantrel_icon::IconSource* icon = nullptr;
  std::string icon_name;
  AppMenuAction action = AppMenuAction::OpenPage;
  ui_common::PageKind page = ui_common::PageKind::CalendarAgenda;
  std::array<std::int8_t, 2> dot_offset{};
  bool unread = false;

  bool operator==(const AppMenuEntry&) const = default;
};

struct AppMenuInputs {
  bool signed_in = false;
  bool unread_notifications = false;
  languages::Language language = languages::Language::en;
};

std::vector<AppMenuEntry> build_app_menu_model(const AppMenuInputs& in);

/// The "My Profile" link, drawn as the header's profile button rather than as a row.
bool is_profile_link(const AppMenuEntry& entry);
/// Rows of the app menu's list: the header plus every entry but the profile link.
std::uint64_t app_menu_row_count(const std::vector<AppMenuEntry>& entries);

/// The text an entry shows: the current theme's or language's name for those choosers.
std::string app_menu_entry_label(const AppMenuEntry& entry, local_settings::ThemeChoice theme,
                                 languages::Language language);

/// The theme chooser's options are the theme menu's; the option showing `theme`.
using ::qim_app_shared::pages::theme_menu::kThemeOptions;
std::size_t theme_option_index(local_settings::ThemeChoice theme);

/// The language chooser's languages in order.
inline constexpr std::array<languages::Language, 24> kLanguageOptions = [] {
  using L = languages::Language;
  return std::array{
      L::en, L::bn, L::bg, L::el, L::hi, L::pa, L::ru, L::uk, L::cs, L::da, L::de, L::es, L::fr, L::hr, L::it, L::hu,
      L::nl, L::nb, L::pl, L::pt, L::sk, L::fi, L::sv, L::tr};
}();
std::size_t language_option_index(languages::Language language);
/// The id of a language's own name in the UI text table (section 0).

}  // namespace qim_app_shared::shell::drawers
