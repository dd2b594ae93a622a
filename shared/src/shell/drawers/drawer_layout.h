#pragma once
// Where the drawer, the search panel and their backdrops sit, in logical
// pixels from the window's top-left corner, and their conversion to the
// controller's units. Pure functions of the window, the insets and the
// panels' progress, so the same inputs always give the same rectangles.

#include <cstddef>
#include <cstdint>

#include "ui_common/drawer_edge.h"
#include "vantrel_controller/display_list/rect.h"
#include "vantrel_controller/widget/widget_types.h"

namespace qim_app_shared::shell::drawers {

using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;

/// Safe-area insets in logical pixels.
struct ContentInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

/// A rectangle in logical pixels, y growing downwards.
struct LogicalRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LogicalRect&) const = default;
};

/// Window size in logical pixels and what the insets leave of it.
struct DrawerArea {
  float window_width = 1, window_height = 1;
  float left = 0, top = 0, width = 0, height = 0;

  static DrawerArea of(const LayoutContext& viewport, const ContentInsets& insets);
};

/// Width of a left or right drawer: 0.42 of the area, kept within 320..420
/// but never wider than the area.
float side_drawer_width(float area_width);
/// Height of a top or bottom drawer: 0.34 of the area within 260..360, at most the area.
float end_drawer_height(float area_height);

/// The drawer at `progress` (0 closed .. 1 open) on `edge`.
LogicalRect drawer_rect(const DrawerArea& area, ui_common::DrawerEdge edge, float progress);

/// Where the top app bar ends: below the title row when the window is frameless.
float app_bar_bottom(const ContentInsets& insets, bool frameless);
/// Height the results list asks for: its rows, at most 360; 64 for a message.
float search_list_height(std::size_t rows, std::size_t entries);
LogicalRect search_backdrop_rect(const DrawerArea& area, float bar_bottom);
/// The panel slides down from behind the app bar as `progress` grows.
LogicalRect search_panel_rect(const DrawerArea& area, float bar_bottom, float list_height, float progress);

/// A root's rectangle in window units (the window is 2 by 2, y up).
Rect root_rect(const LogicalRect& r, const DrawerArea& area);
/// A child's rectangle relative to its parent's centre, in window units.
Rect child_rect(const LogicalRect& child, const LogicalRect& parent, const DrawerArea& area);

}  // namespace qim_app_shared::shell::drawers
