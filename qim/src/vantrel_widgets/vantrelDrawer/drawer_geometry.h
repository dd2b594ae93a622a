#pragma once
// Where a drawer is anchored and where its parts go: the edge it hangs from
// (given, or read off its rectangle), the rounding of the corners away from
// that edge, the dismiss button's cell in the top inner corner and the header
// beside it. All rectangles are window units, y upwards.

#include <array>
#include <cstdint>
#include <optional>

#include "vantrel_controller/widget/widget_types.h"

namespace qim::vantrel_widgets::vantrel_drawer {

enum class DrawerSide : std::uint8_t { Left = 0, Right = 1, Top = 2, Bottom = 3, FromRect = 255 };

/// The anchored edge; `FromRect` is decided from `rect` (window units).
DrawerSide resolve_drawer_side(DrawerSide side, const Rect& rect);

/// Logical radii (top-left, top-right, bottom-right, bottom-left): 20 on the
/// two corners away from the anchored edge.
std::array<float, 4> drawer_side_radii(DrawerSide resolved);

struct DismissSizes {
  float icon_box = 28.0f;     // logical px
  float button_size = 44.0f;  // logical px, side of the cell
  float margin = 8.0f;        // logical px from the top and the inner edge
};

/// The dismiss button's square cell in the drawer's top inner corner (at
/// the left for a right drawer, at the right otherwise).
Rect dismiss_cell(const Rect& drawer, const DismissSizes& sizes, DrawerSide resolved, const LayoutContext& ctx);

/// The header beside the dismiss cell, or none when it gets no width or height.
std::optional<Rect> drawer_header_rect(const Rect& drawer, const Rect& cell, const Rect& requested, float icon_box,
                                       DrawerSide resolved, const LayoutContext& ctx);

}  // namespace qim::vantrel_widgets::vantrel_drawer
