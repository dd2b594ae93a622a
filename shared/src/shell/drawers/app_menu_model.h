#pragma once
// The app menu's entries for the current sign-in state: the pages, the
// language and theme choosers, the documents and signing in or out. Built
// afresh whenever needed; never stored.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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
  std::uint8_t language = 23;
};

std::vector<AppMenuEntry> build_app_menu_model(const AppMenuInputs& in);

/// The "My Profile" link, drawn as the header's profile button rather than as a row.
bool is_profile_link(const AppMenuEntry& entry);
/// Rows of the app menu's list: the header plus every entry but the profile link.
std::uint64_t app_menu_row_count(const std::vector<AppMenuEntry>& entries);

/// The text an entry shows: the current theme's or language's name for those choosers.
std::string app_menu_entry_label(const AppMenuEntry& entry, std::uint8_t theme, std::uint8_t language);

/// The theme chooser's options are the theme menu's; the option showing `theme`.
using ::qim_app_shared::pages::theme_menu::kThemeOptions;
std::size_t theme_option_index(std::uint8_t theme);

/// The language chooser's languages in order, by language index.
inline constexpr std::array<std::uint8_t, 24> kLanguageOptions{23, 1, 10, 15, 0,  2,  14, 17, 8,  19, 7,  4,
                                                               3,  12, 6, 9,  18, 21, 16, 5,  11, 22, 20, 13};
std::size_t language_option_index(std::uint8_t language);
/// The id of a language's own name in the UI text table (section 0).
std::uint32_t language_name_id(std::uint8_t language);

}  // namespace qim_app_shared::shell::drawers
