#pragma once
// What an app-menu entry looks like and does: page links and sign-in or out
// as bordered buttons, the theme and language choosers as dropdowns, the
// documents as small links; the profile link as the header's round button.
// Choosing queues host commands; dialogs are opened through the hooks.

#include <functional>
#include <memory>
#include <optional>

#include "languages/language.h"
#include "shell/drawers/app_menu_model.h"
#include "ui_common/shell_shared_state.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelButton/button_style.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim_app_shared::shell::drawers {

/// What the shell does for the entries that open dialogs (Terms, Privacy,
/// About, the keyboard shortcuts, Sign Out): screen records, closing the drawer and the dialog.
struct AppMenuHooks {
  std::function<void(AppMenuAction)> perform;
};

struct AppMenuEntryContext {
  ui_common::ShellState shell;
  std::optional<qim::vantrel_overlay::runtime::OverlayHandle> overlay;
  AppMenuHooks hooks;
  languages::Language language = languages::Language::en;
  local_settings::ThemeChoice theme = local_settings::ThemeChoice::classic_light;
};

/// Performs a button or link entry's action (not the choosers').
void app_menu_perform(AppMenuAction action, ui_common::PageKind page, const AppMenuEntryContext& ctx);

/// The entry's row widget showing `label`.
std::unique_ptr<qim::vantrel_widgets::VantrelWidget> app_menu_entry_widget(const AppMenuEntry& entry,
                                                                           const std::string& label,
                                                                           const AppMenuEntryContext& ctx);

/// The header's profile button for the "My Profile" entry, in `style`.
std::unique_ptr<qim::vantrel_widgets::VantrelWidget> app_menu_profile_button(
    const AppMenuEntry& entry, const qim::vantrel_widgets::vantrel_button::ButtonStyle& style,
    const AppMenuEntryContext& ctx);

/// Row height of an entry (logical px): the documents are small links.
float app_menu_row_height(AppMenuAction action);

/// Width of the theme chooser's option list for the longest theme name.
float theme_menu_width(languages::Language language);

}  // namespace qim_app_shared::shell::drawers
