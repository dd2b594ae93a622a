/*
 * Builds a framed picture in three steps: a borderless rounded fill, the filtered image inset from
 * the edge, and the border. The fill and border are painted even when there is no image or no room
 * for one.
 */
#include <algorithm>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelImageBox/vantrel_image_box.h"

namespace qim::vantrel_widgets::vantrel_image_box {

namespace {
constexpr float kFrameRadius = 8.0f;  // logical px
}

DisplayList paint_framed_image(const VantrelImageBox& box, const Rect& rect, const LayoutContext& ctx) {
  DisplayList list;
  // The fill keeps the frame's rounded shape but draws no border of its own.
  paint_surface(list, rect, ctx, box.fill, WidgetDecoration::uniform(Rgba{}, 0.0f, kFrameRadius));

  const float border = box.selected ? 2.0f : 1.0f;
  // Half a logical pixel is left beyond the border, so the image starts 1.5 px in, or 2.5 px when
  // selected.
  const float inset = border + 0.5f;
  const Rect inner{rect.x, rect.y, std::max(rect.width - 2.0f * ctx.px_to_units_x(inset), 0.0f),
                   std::max(rect.height - 2.0f * ctx.px_to_units_y(inset), 0.0f)};
  if (inner.width > 0.0f && inner.height > 0.0f && box.image) {
    ImagePrimitive p;
    p.rect = inner;
    // Taking the inset off the frame's radius keeps the two curves concentric. At scale 2 this
    // gives 13 physical px, or 11 when selected.
    const float radius = std::max(kFrameRadius - inset, 0.0f) * ctx.scale;
    p.corner_radii = {radius, radius, radius, radius};
    p.colour_matrix = box.filter.matrix;
    p.colour_bias = box.filter.bias;
    p.image = box.image;
    p.frame = inner;
    list.images.push_back(std::move(p));
  }

  paint_surface_border(list, rect, ctx, WidgetDecoration::uniform(box.border_colour, border, kFrameRadius));
  return list;
}

}  // namespace qim::vantrel_widgets::vantrel_image_box
