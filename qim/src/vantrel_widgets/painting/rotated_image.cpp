/*
 * Draws turned images by working out the four corners on the CPU and handing them over in the
 * primitive's clip. push_rotated_image only scales the size and takes the sine and cosine before
 * calling push_turned_image.
 */
#include "vantrel_widgets/painting/rotated_image.h"

#include <cmath>

#include "vantrel_controller/display_list/texture_origin.h"

namespace qim::vantrel_widgets {

void push_turned_image(DisplayList& out, const std::shared_ptr<const vantrel_image::RgbaImage>& image,
                       std::array<float, 2> centre, std::array<float, 2> size_px, float sine, float cosine,
                       const LayoutContext& v, const std::array<float, 4>& tint, const TurnedQuadSampling& sampling) {
  const float hw = size_px[0] * 0.5f, hh = size_px[1] * 0.5f;
  // The renderer's corner order: bottom-left, bottom-right, top-right, top-left.
  const std::array<std::array<float, 2>, 4> local{{{-hw, -hh}, {hw, -hh}, {hw, hh}, {-hw, hh}}};
  std::array<std::array<float, 2>, 4> corners{};
  for (std::size_t k = 0; k < 4; ++k) {
    const auto [x, y] = local[k];
    // Turned in pixels and only then converted, since a unit differs in length between x and y
    // unless the window is square. For 40×20 at a quarter turn, corner (20, -10) moves to (10,
    // 20).
    corners[k] = {centre[0] + v.px_to_units_x(x * cosine - y * sine),
                  centre[1] + v.px_to_units_y(x * sine + y * cosine)};
  }
  ImagePrimitive p;
  // The same 40×20 quad at a quarter turn gets a 20×40 bounding box.
  p.rect = Rect{centre[0], centre[1],
                v.px_to_units_x(std::fabs(cosine) * size_px[0] + std::fabs(sine) * size_px[1]),
                v.px_to_units_y(std::fabs(sine) * size_px[0] + std::fabs(cosine) * size_px[1])};
  p.tint = tint;
  set_texture_rect(p, sampling.uv);
  // The first pair holds the bottom corners, the second the top right and then the top left;
  // another order would twist the quad.
  p.clip = ImageClip{{corners[0][0], corners[0][1], corners[1][0], corners[1][1]},
                     {corners[2][0], corners[2][1], corners[3][0], corners[3][1]}};
  p.frame = sampling.frame;
  p.image = image;
  out.images.push_back(std::move(p));
}

void push_rotated_image(const std::shared_ptr<const vantrel_image::RgbaImage>& image, std::array<float, 2> size_px,
                        DisplayList& out, std::array<float, 2> centre, const LayoutContext& v,
                        const std::array<float, 4>& tint, float rotation, float scale) {
  push_turned_image(out, image, centre, {size_px[0] * scale, size_px[1] * scale}, std::sin(rotation),
                    std::cos(rotation), v, tint);
}

}  // namespace qim::vantrel_widgets
