/*
 * Paints a picture widget from the bottom up: the decoration, the picture in a nested layer of its
 * fitted size, then the border in a second layer. The picture's corner radii are computed from its
 * drawn size rather than the widget's, so both steps depend on drawn_size.
 */
#include "vantrel_widgets/vantrelImage/vantrel_image.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/painting/painters.h"

namespace qim::vantrel_widgets::vantrel_image {

std::array<float, 4> picture_corner_radii(const std::array<float, 4>& radii, float scale, float width, float height) {
  const float cap = std::max(std::min(width, height) / 2, 0.0f);
  std::array<float, 4> out{};
  for (int i = 0; i < 4; ++i) out[i] = std::min(std::max(radii[i], 0.0f) * scale, cap);
  return out;
}

std::array<float, 2> VantrelImage::drawn_size(const Rect& rect, const LayoutContext& ctx) const {
  const std::array<float, 2> whole{rect.width, rect.height};
  if (stretch || !image || image->width == 0 || image->height == 0) return whole;
  const float pw = rect.width / 2 * ctx.width, ph = rect.height / 2 * ctx.height;
  // Written as a negated comparison so that NaN takes this path as well as zero and negative
  // sizes.
  if (!(pw > 0) || !(ph > 0)) return whole;
  const float sx = pw / float(image->width), sy = ph / float(image->height);
  const float s = std::isnan(sx) || std::isnan(sy) ? sx : std::min(sx, sy);
  // A 1024 px square in a 300 × 100 px area has s = 100 / 1024, so in a window 1000 px wide w is 2
  // × 100 / 1000 = 0.2 units.
  const float w = 2 * float(image->width) * s / std::max(ctx.width, 1.0f);
  const float h = 2 * float(image->height) * s / std::max(ctx.height, 1.0f);
  return {std::min(w, rect.width), std::min(h, rect.height)};
}

void VantrelImage::render(DisplayList& out, const Rect& local, const LayoutContext& ctx) {
  paint_decoration(out, local, ctx, decoration);
  const auto [w, h] = drawn_size(local, ctx);
  DisplayList content;
  ImagePrimitive picture;
  // Centred on the origin because the nested layer already carries the position.
  picture.rect = Rect{0, 0, w, h};
  const Rgba t = rgba_of(tint);
  picture.tint = {t[0], t[1], t[2], t[3]};
  picture.corner_radii = picture_corner_radii(decoration.decoration.corner_radii, ctx.scale, w / 2 * ctx.width,
                                              h / 2 * ctx.height);
  picture.image = image;
  content.images.push_back(std::move(picture));
  push_nested(out, std::move(content), Rect{local.x, local.y, w, h});
  // Radii alone are enough to differ from the default. The border follows the widget's whole
  // rectangle, not the fitted picture.
  if (!decoration_eq(decoration.decoration, WidgetDecoration{})) {
    DisplayList border;
    SurfaceStyle only_border;
    only_border.decoration = decoration.decoration;
    paint_border(border, Rect{0, 0, local.width, local.height}, ctx, only_border);
    push_nested(out, std::move(border), local);
  }
}

}  // namespace qim::vantrel_widgets::vantrel_image
