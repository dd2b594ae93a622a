/*
 * Works out a drawer's layout in steps: the side is resolved first, the dismiss cell is placed
 * from that side, and the header is fitted into what the cell leaves. Sizes given in logical px
 * are converted separately for each axis, and results are centre-based rectangles.
 */
#include "vantrel_widgets/vantrelDrawer/drawer_geometry.h"

#include <algorithm>

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

// Window units run from -1 to 1, so an edge within 0.01 of the window's border counts as touching
// it.
constexpr float kEdge = 0.99f;
constexpr float kRadius = 20.0f;
constexpr float kHeaderGap = 8.0f;  // logical px between the header and the dismiss cell

}  // namespace

DrawerSide resolve_drawer_side(DrawerSide side, const Rect& rect) {
  if (side != DrawerSide::FromRect) return side;
  // Tall and square panels hang left or right, wide ones top or bottom. A panel 0.4 wide and 2
  // high centred at x = 0.8 reaches 1.0 and is Right; one touching both sides is Left.
  if (rect.width <= rect.height) {
    if (rect.min_x() <= -kEdge) return DrawerSide::Left;
    if (rect.max_x() >= kEdge || rect.x > 0.0f) return DrawerSide::Right;
    return DrawerSide::Left;
  }
  if (rect.max_y() >= kEdge) return DrawerSide::Top;
  if (rect.min_y() <= -kEdge) return DrawerSide::Bottom;
  // Touching neither edge: the nearer half of the window decides, as for tall panels.
  return rect.y > 0.0f ? DrawerSide::Top : DrawerSide::Bottom;
}

std::array<float, 4> drawer_side_radii(DrawerSide resolved) {
  switch (resolved) {
    case DrawerSide::Right: return {kRadius, 0.0f, 0.0f, kRadius};
    case DrawerSide::Top: return {0.0f, 0.0f, kRadius, kRadius};
    case DrawerSide::Bottom: return {kRadius, kRadius, 0.0f, 0.0f};
    case DrawerSide::Left:
    case DrawerSide::FromRect: return {0.0f, kRadius, kRadius, 0.0f};
  }
  // Reached only by a value that is none of the enumerators.
  return {0.0f, kRadius, kRadius, 0.0f};
}

Rect dismiss_cell(const Rect& drawer, const DismissSizes& sizes, DrawerSide resolved, const LayoutContext& ctx) {
  const float side = std::max({sizes.button_size, sizes.icon_box, 1.0f});
  const float w = std::min(ctx.px_to_units_x(side), drawer.width);
  const float h = std::min(ctx.px_to_units_y(side), drawer.height);
  const float margin = std::max(sizes.margin, 0.0f);
  // The margin gives way before the cell leaves the drawer: a 44 px cell in a 48 px wide drawer
  // gets 4 px instead of 8.
  const float mx = std::min(ctx.px_to_units_x(margin), std::max(drawer.width - w, 0.0f));
  const float my = std::min(ctx.px_to_units_y(margin), std::max(drawer.height - h, 0.0f));
  const float top = drawer.max_y() - my;
  const float left = resolved == DrawerSide::Right ? drawer.min_x() + mx : drawer.max_x() - mx - w;
  return Rect{left + w * 0.5f, top - h * 0.5f, w, h};
}

// In a left drawer 300 px wide with the default sizes, the cell spans 248 to 292 and its icon ends
// at 284, 16 from the right edge. The header therefore starts at 16 and may be 248 - 8 - 16 = 224
// px wide; a request for 400 is cut to that.
std::optional<Rect> drawer_header_rect(const Rect& drawer, const Rect& cell, const Rect& requested, float icon_box,
                                       DrawerSide resolved, const LayoutContext& ctx) {
  // Compared in logical px: the window need not be square.
  const float cell_w = cell.width / ctx.px_to_units_x(1.0f), cell_h = cell.height / ctx.px_to_units_y(1.0f);
  // The side of the icon square as drawn, not of the cell, so the header lines up with what is
  // visible.
  const float extent = ctx.px_to_units_x(std::max(std::min(cell_h, std::min(cell_w, icon_box)), 0.0f));
  const float gap = ctx.px_to_units_x(kHeaderGap);
  const bool right = resolved == DrawerSide::Right;
  float x0 = 0.0f, x1 = 0.0f;
  if (right) {
    // The icon's distance from the drawer's left edge, mirrored onto the right.
    const float outer = drawer.max_x() - ((cell.x - extent * 0.5f) - drawer.min_x());
    const float span = std::max(outer - (cell.max_x() + gap), 0.0f);
    x1 = outer;
    x0 = outer - std::min(std::max(requested.width, 0.0f), span);
  } else {
    const float outer = drawer.min_x() + (drawer.max_x() - (cell.x + extent * 0.5f));
    const float span = std::max((cell.min_x() - gap) - outer, 0.0f);
    x0 = outer;
    x1 = outer + std::min(std::max(requested.width, 0.0f), span);
  }
  const float h = std::clamp(requested.height, 0.0f, std::max(drawer.height, 0.0f));
  // Written as negated comparisons so that NaN also yields no header.
  if (!(x1 - x0 > 0.0f) || !(h > 0.0f)) return std::nullopt;
  return Rect{(x0 + x1) * 0.5f, cell.y, x1 - x0, h};
}

}  // namespace qim::vantrel_widgets::vantrel_drawer
