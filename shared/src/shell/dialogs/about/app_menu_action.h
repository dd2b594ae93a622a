#pragma once
// What an app-menu entry does, by its kind and value: go to a page, open the
// about, terms or privacy dialog, ask a two-way question whose answers are
// actions again, open the language menu or start signing out. Choosing in
// the drawer's inline theme and language choosers lands here too.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/pages/app_handles.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::about {

enum class AppMenuKind : std::uint8_t {
  GoToPage = 0,   // value: the page kind
  DrawerCommand = 1,
  TwoChoices = 2,
  Terms = 3,
  Privacy = 4,
  About = 5,
  PageMenu = 6,
  LanguageMenu = 7,
  SignOut = 8,
  Nothing = 255,  // a choice without an action
};

/// One answer of the two-way question.
struct MenuChoice {
  std::string label;
  AppMenuKind kind = AppMenuKind::Nothing;
  std::uint8_t value = 0;
  bool gated = false;
};

struct AppMenuAction {
  std::array<MenuChoice, 2> choices;
  std::string title;
  std::string message;
  pages::AppHandles app;
  qim::vantrel_overlay::runtime::OverlayHandle overlay;
  /// Asks before signing out (it needs the account's cells).
  std::function<void()> confirm_sign_out;
  AppMenuKind kind = AppMenuKind::GoToPage;
  std::uint8_t value = 0;
};

/// Performs `action` (UI thread).
void app_menu_action(const AppMenuAction& action);

/// The language menu's languages in order.
inline constexpr std::array<languages::Language, 24> kLanguageMenuOrder = [] {
  using L = languages::Language;
  return std::array{
      L::en, L::bn, L::bg, L::el, L::hi, L::pa, L::ru, L::uk, L::cs, L::da, L::de, L::es, L::fr, L::hr, L::it, L::hu,
      L::nl, L::nb, L::pl, L::pt, L::sk, L::fi, L::sv, L::tr};
}();
/// The stored theme at each position of the theme chooser.
inline constexpr std::array<local_settings::ThemeChoice, 5> kThemeChooserOrder{
    local_settings::ThemeChoice::classic_light, local_settings::ThemeChoice::classic_dark,
    local_settings::ThemeChoice::coastal_light, local_settings::ThemeChoice::graphite_dark,
    local_settings::ThemeChoice::super_pink};

/// A choice in the drawer's language chooser; a position past the list does nothing.
void language_chooser_select(const ui_common::ShellState& shell, std::size_t position);
/// A choice in the drawer's theme chooser; a position past the list does nothing.
void theme_chooser_select(const ui_common::ShellState& shell, std::size_t position);

}  // namespace qim_app_shared::shell::dialogs::about
