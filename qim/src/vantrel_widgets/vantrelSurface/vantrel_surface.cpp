/*
 * Paints a box from its style and reports corner radii from that same style, so the drawn shape
 * and the reported one share one source.
 */
#include "vantrel_widgets/vantrelSurface/vantrel_surface.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_surface {

void VantrelSurface::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface_style(out, local, ctx, style);
}

std::array<float, 4> VantrelSurface::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  return physical_corner_radii(style.decoration.corner_radii, local, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_surface
