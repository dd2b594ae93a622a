/*
 * Paints a dropdown's background while a band grows from its top or bottom edge, and confines its
 * content to that band. advance_animation moves progress; render, content_rect and child_clip_rect
 * derive the same band from it, so outline and children stay in step.
 */
#include "vantrel_overlay/runtime/menu_surface.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_overlay::runtime::menu_surface {

DropdownMenuSurface::DropdownMenuSurface(SurfaceStyle decoration, std::array<float, 4> radii, bool reveal_down,
                                         Instant now)
    : decoration(std::move(decoration)), radii(radii), reveal_down(reveal_down) {
  reveal.deadline = now;
}

Rect DropdownMenuSurface::revealed_band(const Rect& local) const {
  // With y 0, height 0.8 and progress 0.25, the band is 0.2 high; opening downward, its centre is
  // 0.3, so it spans 0.2 to 0.4.
  const float band = progress * local.height;
  // y points up: the top edge is at y + h/2.
  const float y = reveal_down ? local.y + local.height / 2 - band / 2 : local.y - local.height / 2 + band / 2;
  return Rect{local.x, y, local.width, band};
}

void DropdownMenuSurface::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  if (progress <= 0.0f) return;
  if (progress >= 1.0f) {
    paint_surface_style(out, local, ctx, decoration);
    return;
  }
  const Rect band = revealed_band(local);
  DisplayList whole;
  // Shifted by the band's centre, because the nested list is placed at the band.
  paint_surface_style(whole, local.moved(-band.x, -band.y), ctx, decoration);
  push_nested(out, std::move(whole), band, {}, true);
}

std::array<float, 4> DropdownMenuSurface::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  return physical_corner_radii(radii, local, ctx);
}

Rect DropdownMenuSurface::content_rect(const Rect& local, const LayoutContext&) const { return revealed_band(local); }

Rect DropdownMenuSurface::child_clip_rect(const Rect& local, WidgetId, const LayoutContext&) const {
  return revealed_band(local);
}

void DropdownMenuSurface::advance_animation(Instant now, const LayoutContext&) {
  if (const auto h = reveal.tick(now)) progress = reveal_progress(*h);
}

}  // namespace qim::vantrel_overlay::runtime::menu_surface
