#pragma once
// What an app-menu entry does, by its kind: go to a page, open a drawer, open the
// about, terms or privacy dialog or the keyboard shortcuts' list, ask a two-way question whose answers are
// actions again, open the language menu or start signing out. Choosing in
// the drawer's inline theme and language choosers lands here too.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "shell/pages/app_handles.h"
#include "ui_common/drawer_edge.h"
#include "ui_common/page_kind.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::shell::dialogs::about {

enum class AppMenuKind : std::uint8_t {
  GoToPage = 0,       // to `page`
  DrawerCommand = 1,  // opens the drawer on `edge`
  TwoChoices = 2,
  Terms = 3,
  Privacy = 4,
  About = 5,
  PageMenu = 6,
  LanguageMenu = 7,
  SignOut = 8,
  KeyboardShortcuts = 9,
  Nothing = 255,  // a choice without an action
};

/// One answer of the two-way question.
struct MenuChoice {
  std::string label;
  AppMenuKind kind = AppMenuKind::Nothing;
  ui_common::PageKind page = ui_common::PageKind::CalendarAgenda;
  ui_common::DrawerEdge edge = ui_common::DrawerEdge::Left;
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
  ui_common::PageKind page = ui_common::PageKind::CalendarAgenda;
  ui_common::DrawerEdge edge = ui_common::DrawerEdge::Left;
};

/// Performs `action` (UI thread).
void app_menu_action(const AppMenuAction& action);

}  // namespace qim_app_shared::shell::dialogs::about
