/*
 * Pure geometry for the drawers and the search panel. Sizes are worked out in logical pixels from
 * a `DrawerArea`, the window less its insets, and `root_rect` and `child_rect` then turn the
 * results into the controller's units.
 */
#include "shell/drawers/drawer_layout.h"

#include <algorithm>
#include <cmath>

namespace qim_app_shared::shell::drawers {
namespace {

// At least 1; a non-number counts as 1.
float at_least_one(float v) { return std::isnan(v) || v < 1.0f ? 1.0f : v; }

// The cap comes last and beats the minimum: an area 300 wide gives 126, raised to 320, then cut to
// 300. At 800 the result is 336, at 1000 it is 420.
float clamp_then_cap(float v, float lo, float hi, float cap) {
  const float clamped = std::min(std::max(v, lo), hi);
  const float capped = std::min(clamped, cap);
  return std::isnan(capped) ? clamped : capped;
}

}  // namespace

DrawerArea DrawerArea::of(const LayoutContext& viewport, const ContentInsets& insets) {
  // A zero or negative scale counts as 1, which keeps the divisions below finite.
  const float scale = viewport.scale > 0.0f ? viewport.scale : 1.0f;
  DrawerArea a;
  a.window_width = viewport.width / scale;
  a.window_height = viewport.height / scale;
  a.left = insets.left;
  a.top = insets.top;
  a.width = std::max(0.0f, a.window_width - insets.left - insets.right);
  a.height = std::max(0.0f, a.window_height - insets.top - insets.bottom);
  return a;
}

float side_drawer_width(float area_width) { return clamp_then_cap(0.42f * area_width, 320.0f, 420.0f, area_width); }

float end_drawer_height(float area_height) { return clamp_then_cap(0.34f * area_height, 260.0f, 360.0f, area_height); }

// Progress 0 is closed and 1 fully open; values outside are clamped. With a width of 420 and
// progress 0.25, the left drawer sits 315 pixels left of its open place.
LogicalRect drawer_rect(const DrawerArea& area, ui_common::DrawerEdge edge, float progress) {
  const float t = std::clamp(progress, 0.0f, 1.0f);
  const float centre_x = area.window_width * 0.5f;
  switch (edge) {
    case ui_common::DrawerEdge::Right: {  // slides out past the right edge
      const float w = side_drawer_width(area.width);
      return {area.left + area.width - w + (1.0f - t) * w, area.top, w, area.height};
    }
    case ui_common::DrawerEdge::Top: {  // closes towards the centre, downwards
      const float h = end_drawer_height(area.height);
      return {centre_x - area.width * 0.5f, area.top + (1.0f - t) * h, area.width, h};
    }
    case ui_common::DrawerEdge::Bottom: {  // closes towards the centre, upwards
      const float h = end_drawer_height(area.height);
      return {centre_x - area.width * 0.5f, area.top + area.height - h - (1.0f - t) * h, area.width, h};
    }
    case ui_common::DrawerEdge::Left: break;
  }
  // Left: slides out past the left edge.
  const float w = side_drawer_width(area.width);
  return {area.left - (1.0f - t) * w, area.top, w, area.height};
}

float app_bar_bottom(const ContentInsets& insets, bool frameless) { return insets.top + (frameless ? 34.0f : 0.0f) + 60.0f; }

float search_list_height(std::size_t rows, std::size_t entries) {
  // With nothing to list, room is kept for a single message.
  if (rows == 0 || entries == 0) return 64.0f;
  const float n = float(entries);
  // Entries are 48 high with gaps of 8 between them and 24 around: three need 184, six need 352,
  // and from seven on the 360 cap holds.
  return std::min(48.0f * n + 8.0f * (n - 1.0f) + 24.0f, 360.0f);
}

LogicalRect search_backdrop_rect(const DrawerArea& area, float bar_bottom) {
  return {area.left, bar_bottom, area.width, std::max(area.top + area.height - bar_bottom, 0.0f)};
}

LogicalRect search_panel_rect(const DrawerArea& area, float bar_bottom, float list_height, float progress) {
  const float t = std::clamp(progress, 0.0f, 1.0f);
  const float h = std::min(std::max(area.top + area.height - bar_bottom, 0.0f), list_height);
  // At progress 0 the panel's lower edge lies on the bar's, so it slides down from behind it. With
  // the bar at 84, height 184 and progress 0.5, the top is at -8.
  return {area.window_width * 0.5f - area.width * 0.5f, bar_bottom - (1.0f - t) * h, area.width, h};
}

Rect root_rect(const LogicalRect& r, const DrawerArea& area) {
  const float w = at_least_one(area.window_width), h = at_least_one(area.window_height);
  const float cx = r.x + r.width * 0.5f, cy = r.y + r.height * 0.5f;
  // Units run from -1 to 1 with y upwards, and x and y name the centre. In a 1000 by 500 window, a
  // 400 by 500 rect at the origin becomes {-0.6, 0, 0.8, 2}.
  return {2.0f * cx / w - 1.0f, 1.0f - 2.0f * cy / h, 2.0f * r.width / w, 2.0f * r.height / h};
}

// The position is the offset between the two centres; the size stays in window units and is not
// scaled by the parent.
Rect child_rect(const LogicalRect& child, const LogicalRect& parent, const DrawerArea& area) {
  const Rect c = root_rect(child, area), p = root_rect(parent, area);
  return {c.x - p.x, c.y - p.y, c.width, c.height};
}

}  // namespace qim_app_shared::shell::drawers
