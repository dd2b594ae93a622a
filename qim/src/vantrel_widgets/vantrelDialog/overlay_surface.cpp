/*
 * Painting reads only `decoration`, whereas the clip radii come from the separate `radii` field,
 * converted from logical to physical px on each call.
 */
#include "vantrel_widgets/vantrelDialog/overlay_surface.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets {

void OverlaySurface::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface_style(out, local, ctx, decoration);
}

std::array<float, 4> OverlaySurface::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  return physical_corner_radii(radii, local, ctx);
}

}  // namespace qim::vantrel_widgets
