/*
 * Builds display lists for the filtered picture and for the small card that previews the
 * selection. The picture is a single image primitive whose rectangle bounds the possibly rotated
 * quad and whose clip carries the quad's own corners. The card reuses that builder: it rescales
 * the quad so the selection fills the card, then nests the resulting list over the card's fill.
 */
#include "vantrel_widgets/vantrelImageCropper/mod/cropper_image_list.h"

#include <algorithm>
#include <cmath>

#include "vantrel_widgets/painting/decoration.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelImageCropper/mod/widget_space.h"

namespace qim::vantrel_widgets::vantrel_image_cropper {

DisplayList cropper_image_list(const CropperImageRequest& request, CropPoint box, const LayoutContext& ctx) {
  const WidgetSpace space{Rect{0, 0, ctx.px_to_units_x(box.x), ctx.px_to_units_y(box.y)}, ctx};
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const CropPoint& p : request.quad)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  ImagePrimitive image;
  image.image = request.image;
  image.rect = space.to_units({x0, y0, x1 - x0, y1 - y0});
  std::array<float, 8> corners{};
  for (int k = 0; k < 4; ++k) {
    // A corner goes through as a box of zero size, so it gets the same pixel-to-unit mapping as
    // the bounding rectangle above.
    const Rect r = space.to_units({request.quad[k].x, request.quad[k].y, 0, 0});
    corners[2 * k] = r.x, corners[2 * k + 1] = r.y;
  }
  image.clip = ImageClip{{corners[0], corners[1], corners[2], corners[3]}, {corners[4], corners[5], corners[6], corners[7]}};
  if (request.region) image.frame = space.to_units(*request.region);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) image.colour_matrix[r * 4 + c] = request.filter.coefficients[r][c];
  image.colour_bias = request.filter.offset;
  DisplayList list;
  list.images.push_back(std::move(image));
  return list;
}

CropBox cropper_preview_box(float cropper_width, float aspect) {
  // NaN, infinite, zero and negative aspects become square, so neither branch below divides by
  // zero.
  if (!std::isfinite(aspect) || !(aspect > 0)) aspect = 1.0f;
  // The shorter side keeps the card's 118 px until the longer one would pass
  // twice that; past it the card shrinks so it never covers the stage.
  const float longest = 2 * kPreviewCardSide;
  float w = kPreviewCardSide, h = kPreviewCardSide;
  if (aspect >= 1) {
    // An aspect of 1.5 gives 177 by 118; 3 would give 354, is held at 236 and gets a height of
    // about 78.7.
    w = std::min(kPreviewCardSide * aspect, longest);
    h = w / aspect;
  } else {
    h = std::min(kPreviewCardSide / aspect, longest);
    w = h * aspect;
  }
  return {cropper_width - 12 - w, 12, w, h};
}

DisplayList cropper_preview_paint(const CropperImageRequest& request, float cropper_width, const LayoutContext& ctx) {
  // The list's origin is the middle of the cropper's top edge.
  const WidgetSpace space{Rect{0, 0, ctx.px_to_units_x(cropper_width), 0}, ctx};
  const bool sized = request.crop.width > 0 && request.crop.height > 0;
  const CropBox card = cropper_preview_box(cropper_width, sized ? request.crop.width / request.crop.height : 1.0f);
  DisplayList out;
  paint_surface(out, space.to_units(card), ctx, request.frame_colour, WidgetDecoration::uniform({0, 0, 0, 0}, 0, 0));
  // An empty selection keeps the filled square card and stops before the divisions by its size.
  if (!sized) return out;
  CropperImageRequest inner = request;
  const float sx = card.width / request.crop.width, sy = card.height / request.crop.height;
  // Moves the selection's corner to zero and scales it to the card: for a 200 by 100 selection at
  // (50, 20) the card is 236 by 118, so (250, 120) lands on (236, 118).
  for (CropPoint& p : inner.quad) p = {(p.x - request.crop.x) * sx, (p.y - request.crop.y) * sy};
  inner.region = CropBox{0, 0, card.width, card.height};
  push_nested(out, cropper_image_list(inner, {card.width, card.height}, ctx), space.to_units(card), {}, true);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
