#pragma once
// The menu of a Share list row: the four levels, the row's own marked, a
// divider and "Unshare". Choosing stages the change; nothing is sent.

#include "shell/dialogs/calendar/sharing/sharing_context.h"
#include "vantrel_overlay/menu/overlay_menu.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

struct PermissionMenu {
  qim::vantrel_overlay::menu::OverlayMenu menu;
  float width = 0, height = 0;
};

/// The menu for `row`: 184 wide and five theme rows plus 56 high.
PermissionMenu sharing_permission_menu(const SharingDialogContext& context, const AccessRow& row);
/// Opens it at `anchor` (the row's more button).
void sharing_permission_menu_open(const SharingDialogContext& context, const AccessRow& row,
                                  qim::vantrel_overlay::runtime::WidgetId anchor);

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
