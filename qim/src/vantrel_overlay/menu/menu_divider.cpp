/*
 * Draws a menu's separator as one plain box centred in its row, sized from pixel constants but
 * kept within the row.
 */
#include "vantrel_overlay/menu/menu_divider.h"

#include <algorithm>

#include "vantrel_theme/theme.h"
#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_overlay::menu {

void MenuDivider::render(vantrel_widgets::DisplayList& out, const vantrel_widgets::Rect& local,
                         const vantrel_widgets::LayoutContext& ctx) {
  const float thickness = std::min(ctx.px_to_units_y(kThickness), local.height);
  // In a row 20 px wide the inset is 5 instead of 8, leaving a line of 10.
  const float inset = std::min(ctx.px_to_units_x(kInset), local.width / 4);
  // Same centre as the row (rectangles are held by their centres).
  const vantrel_widgets::Rect line{local.x, local.y, std::max(local.width - 2 * inset, 0.0f), thickness};
  vantrel_widgets::paint_plain_box(out, line, vantrel_theme::theme().divider);
}

}  // namespace qim::vantrel_overlay::menu
