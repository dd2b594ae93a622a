/*
 * Draws one catalogue icon by preparing it, with its tint, for the widget's own rectangle and
 * appending the result to the caller's display list.
 */
#include "ui_common/drawer_icon.h"

#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_widgets/vantrelIcon/icon_image.h"

namespace qim_app_shared::ui_common {

void DrawerIcon::render(qim::vantrel_widgets::DisplayList& out, const qim::vantrel_widgets::Rect& local,
                        const qim::vantrel_widgets::LayoutContext& ctx) {
  if (!icon) return;
  qim::vantrel_widgets::display_list_append(out, qim::vantrel_widgets::prepare_icon_image({.icon = icon, .tint = tint}, local, ctx));
}

}  // namespace qim_app_shared::ui_common
