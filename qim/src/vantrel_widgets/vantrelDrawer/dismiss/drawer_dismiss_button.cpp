/*
 * The wrapped button paints into a display list of its own, which is then nested at the place of a
 * centred square.
 */
#include "vantrel_widgets/vantrelDrawer/dismiss/drawer_dismiss_button.h"

#include <algorithm>

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_drawer::dismiss {

Rect DrawerDismissButton::drawn_square(const Rect& local, const LayoutContext& ctx) const {
  // Compared in px because one window unit can differ in length between the axes. A 44 px cell
  // with an icon box of 28 gives 28.
  const float side_px = std::min({ctx.units_to_px_x(local.width), ctx.units_to_px_y(local.height),
                                  std::max(icon_box, 1.0f)});
  return Rect{local.x, local.y, ctx.px_to_units_x(side_px), ctx.px_to_units_y(side_px)};
}

void DrawerDismissButton::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  const Rect square = drawn_square(local, ctx);
  DisplayList inner;
  button.render(inner, square.local(), ctx);
  push_nested(out, std::move(inner), square);
}

}  // namespace qim::vantrel_widgets::vantrel_drawer::dismiss
