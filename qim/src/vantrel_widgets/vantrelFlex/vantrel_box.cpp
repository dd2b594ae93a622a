/*
 * Gives a column a painted surface: themed fetches the theme's style once, and render and
 * corner_radii then read that stored style, so the reported corners are based on the same radii as
 * the painted ones.
 */
#include "vantrel_widgets/vantrelFlex/vantrel_box.h"

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_flex {

VantrelBox VantrelBox::themed(FlexLayout layout, float corner_radius) {
  SurfaceStyle style = surface_style_from_theme();
  style.decoration.corner_radii = {corner_radius, corner_radius, corner_radius, corner_radius};
  return VantrelBox(layout, std::move(style));
}

void VantrelBox::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_surface_style(out, local, ctx, style);
}

std::array<float, 4> VantrelBox::corner_radii(const Rect& local, const LayoutContext& ctx) const {
  return physical_corner_radii(style.decoration.corner_radii, local, ctx);
}

// The column function fits here because the constructor forces the layout to be vertical.
std::optional<std::vector<std::optional<float>>> VantrelBox::child_widths(float width,
                                                                          const std::vector<ChildLayout>& children,
                                                                          const LayoutContext& ctx) {
  return flex_child_widths(layout, width, children, ctx);
}

}  // namespace qim::vantrel_widgets::vantrel_flex
