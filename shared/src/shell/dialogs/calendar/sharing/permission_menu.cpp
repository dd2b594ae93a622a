/*
 * Builds the menu of a share row and opens it at a fixed size by its anchor. The items' actions
 * only stage a change through sharing_stage_row_change, which writes to the model shared with the
 * dialog.
 */
#include "shell/dialogs/calendar/sharing/permission_menu.h"

#include <algorithm>

#include "base/unicode_space.h"
#include "core/horlane/text.h"
#include "languages/ui_text.h"
#include "shell/dialogs/calendar/sharing/sharing_texts.h"
#include "texts/text_ids.h"
#include "vantrel_theme/theme.h"

namespace qim_app_shared::shell::dialogs::calendar_sharing {

namespace menu = qim::vantrel_overlay::menu;
namespace rt = qim::vantrel_overlay::runtime;

namespace {

// The menu hands an action its overlay handle and ids; these actions need none of them, as they
// capture the context and the row's data when the menu is built.
menu::MenuAction action_of(std::function<void()> run) {
  return std::make_shared<std::function<void(rt::OverlayHandle&, rt::OverlayId, rt::WidgetId)>>(
      [run = std::move(run)](rt::OverlayHandle&, rt::OverlayId, rt::WidgetId) { run(); });
}

}  // namespace

PermissionMenu sharing_permission_menu(const SharingDialogContext& context, const AccessRow& row) {
  const float r = std::max(qim::vantrel_theme::theme().row_height, 1.0f);
  PermissionMenu shown;
  shown.width = 184;
  // The five rows are the four levels plus the unshare item, so another permission level needs a
  // larger factor here. A row height of 30 gives 206; a theme height of 0 is raised to 1 and gives
  // 61.
  shown.height = 5 * r + 56;
  const auto current = sharing_permission_index(row.permission);
  for (std::size_t i = 0; i < kPermissionLevels.size(); ++i) {
    menu::MenuActionItem item;
    item.label = sharing_permission_label(kPermissionLevels[i]);
    item.toggled_label = item.label;
    item.toggled = current == i;
    item.height = r;
    const std::string level(kPermissionLevels[i]);
    item.action = action_of([context, row, level] {
      // Choosing the level the row already had when the menu was built stages nothing.
      if (core::horlane::equals_ignore_ascii_case(qim::trim_unicode_space(row.permission), level)) return;
      sharing_stage_row_change(context, row.subject_id, level);
    });
    shown.menu.items.emplace_back(std::move(item));
  }
  shown.menu.items.emplace_back(menu::MenuSeparator{12});
  menu::MenuActionItem unshare;
  unshare.label = languages::ui_text(texts::program::unshare);
  unshare.height = r;
  unshare.action = action_of([context, id = row.subject_id] { sharing_stage_row_change(context, id, std::nullopt); });
  shown.menu.items.emplace_back(std::move(unshare));
  return shown;
}

void sharing_permission_menu_open(const SharingDialogContext& context, const AccessRow& row, rt::WidgetId anchor) {
  auto shown = sharing_permission_menu(context, row);
  rt::Anchored placement;
  // Equal preferred, least and greatest sizes fix the menu's size.
  placement.preferred_size = {shown.width, shown.height};
  placement.min_size = {shown.width, shown.height};
  placement.max_size = std::array<float, 2>{shown.width, shown.height};
  placement.anchor = rt::AnchorWidget{anchor};
  rt::OverlaySpec spec;
  spec.placement = placement;
  spec.dismiss_on_barrier_tap = true;
  spec.dismissible = true;
  menu::overlay_open_menu(context.overlay, std::move(spec), std::move(shown.menu));
}

}  // namespace qim_app_shared::shell::dialogs::calendar_sharing
