/*
 * Carries out one chosen app-menu entry. A single switch turns the action's kind into commands
 * pushed to the host through the shell state, and for some kinds also an analytics record and a
 * dialog or menu on the action's overlay. The two-way question loops back: each answer is a copy
 * of the action with another kind, run through the same switch when its button is pressed. Page,
 * drawer and language changes are only requested here; the host performs them.
 */
#include "shell/dialogs/about/app_menu_action.h"

#include "analytics/ledger_store.h"
#include "languages/language_name.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "shell/dialogs/about/about_dialog.h"
#include "shell/dialogs/about/keyboard_shortcuts_dialog.h"
#include "shell/drawers/app_menu_model.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/menu/overlay_menu.h"
#include "vantrel_theme/theme.h"

#include <algorithm>

namespace qim_app_shared::shell::dialogs::about {
namespace {

namespace dlg = qim::vantrel_overlay::dialog;
namespace menu = qim::vantrel_overlay::menu;
namespace rt = qim::vantrel_overlay::runtime;
using ui_common::HostCommandKind;

constexpr float kLanguageMenuWidth = 248.0f;

// An empty shell handle drops the command silently, so callers push without checking. The argument
// stays empty for commands that need none, such as CloseDrawer.
void push(const ui_common::ShellState& shell, HostCommandKind kind, ui_common::HostArgument argument = {}) {
  if (shell) ui_common::host_command_push(*shell, {.kind = kind, .argument = std::move(argument)});
}

void two_choices(const AppMenuAction& action) {
  push(action.app.shell, HostCommandKind::CloseDrawer);
  dlg::DialogContent content;
  content.title = action.title;
  content.has_title = true;
  content.body = action.message;
  content.padding = rt::Insets{12, 12, 12, 12};
  content.min_size.reset();
  content.max_size.reset();
  for (const MenuChoice& choice : action.choices) {
    // The copy keeps the shell, the overlay and the sign-out callback; only kind, page and edge
    // come from the choice. An answer of kind GoToPage thus turns a TwoChoices action into a plain
    // page change.
    AppMenuAction next = action;
    next.kind = choice.kind;
    next.page = choice.page;
    next.edge = choice.edge;
    dlg::DialogButton b;
    b.label = choice.label;
    b.closes = true;
    // Captured by value, because the press comes after this function has returned. A Nothing
    // answer just closes the question through `closes`.
    b.action = [next](rt::OverlayHandle&, rt::OverlayId, rt::WidgetId) {
      if (next.kind != AppMenuKind::Nothing) app_menu_action(next);
    };
    content.buttons.push_back(std::move(b));
  }
  content.has_buttons = true;
  dlg::overlay_open_dialog(action.overlay, dlg::application_dialog_spec(), std::move(content));
}

void language_menu(const AppMenuAction& action) {
  menu::OverlayMenu items;
  for (languages::Language language : drawers::kLanguageOptions) {
    // Each name is translated into the language it names, so users can find their own whatever
    // language the UI shows now.
    const std::string name(languages::translate(language, languages::language_name(language)));
    menu::MenuActionItem item;
    item.label = "( ) " + name;
    item.toggled_label = "(o) " + name;
    // Decided once, when the menu is built: the row equal to the current language reads "(o)
    // name", the others "( ) name".
    item.toggled = languages::frame_language() == language;
    item.action = std::make_shared<std::function<void(rt::OverlayHandle&, rt::OverlayId, rt::WidgetId)>>(
        [shell = action.app.shell, language](rt::OverlayHandle&, rt::OverlayId, rt::WidgetId) {
          push(shell, HostCommandKind::SetLanguage, language);
        });
    items.items.emplace_back(std::move(item));
  }
  rt::OverlaySpec spec;
  spec.dismiss_on_barrier_tap = true;
  spec.dismissible = true;
  rt::Anchored placement;
  // The floor of 1 keeps the height positive when the theme gives no row height. Ten options at a
  // row height of 32 would ask for 10 * 32 + 48 = 368.
  const float row = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  placement.preferred_size = {kLanguageMenuWidth, float(drawers::kLanguageOptions.size()) * row + 48.0f};
  spec.placement = placement;
  menu::overlay_open_menu(action.overlay, std::move(spec), std::move(items));
}

}  // namespace

void app_menu_action(const AppMenuAction& action) {
  const auto& shell = action.app.shell;
  switch (action.kind) {
    case AppMenuKind::GoToPage:
      push(shell, HostCommandKind::GoToPage, action.page);
      push(shell, HostCommandKind::CloseDrawer);
      return;
    case AppMenuKind::DrawerCommand:
      push(shell, HostCommandKind::OpenDrawer, action.edge);
      return;
    case AppMenuKind::TwoChoices: return two_choices(action);
    case AppMenuKind::Terms:
    case AppMenuKind::Privacy:
      analytics::record_screen_opened(action.kind == AppMenuKind::Terms ? "terms" : "privacy");
      push(shell, HostCommandKind::CloseDrawer);
      about_show_policy(action.overlay, action.kind == AppMenuKind::Terms ? DocumentKind::Terms : DocumentKind::Privacy,
                        languages::frame_language());
      return;
    case AppMenuKind::About:
      analytics::record_screen_opened("about");
      push(shell, HostCommandKind::CloseDrawer);
      about_dialog_open(action.overlay);
      return;
    case AppMenuKind::KeyboardShortcuts:
      analytics::record_screen_opened("keyboard_shortcuts");
      push(shell, HostCommandKind::CloseDrawer);
      keyboard_shortcuts_dialog_open(action.overlay);
      return;
    case AppMenuKind::PageMenu: push(shell, HostCommandKind::OpenPageMenu); return;
    case AppMenuKind::LanguageMenu: return language_menu(action);
    case AppMenuKind::SignOut:
      push(shell, HostCommandKind::CloseDrawer);
      // The callback may be unset, and calling an empty std::function throws; without one, only
      // the drawer closes.
      if (action.confirm_sign_out) action.confirm_sign_out();
      return;
    case AppMenuKind::Nothing: return;
  }
}

}  // namespace qim_app_shared::shell::dialogs::about
