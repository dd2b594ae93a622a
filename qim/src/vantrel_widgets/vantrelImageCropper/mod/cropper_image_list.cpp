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

CropBox cropper_preview_box(float cropper_width) {
  return {cropper_width - 12 - kPreviewCardSide, 12, kPreviewCardSide, kPreviewCardSide};
}

DisplayList cropper_preview_paint(const CropperImageRequest& request, float cropper_width, const LayoutContext& ctx) {
  // The list's origin is the middle of the cropper's top edge.
  const WidgetSpace space{Rect{0, 0, ctx.px_to_units_x(cropper_width), 0}, ctx};
  const CropBox card = cropper_preview_box(cropper_width);
  DisplayList out;
  paint_surface(out, space.to_units(card), ctx, request.frame_colour, WidgetDecoration::uniform({0, 0, 0, 0}, 0, 0));
  if (!(request.crop.width > 0) || !(request.crop.height > 0)) return out;
  CropperImageRequest inner = request;
  const float sx = kPreviewCardSide / request.crop.width, sy = kPreviewCardSide / request.crop.height;
  for (CropPoint& p : inner.quad) p = {(p.x - request.crop.x) * sx, (p.y - request.crop.y) * sy};
  inner.region = CropBox{0, 0, kPreviewCardSide, kPreviewCardSide};
  push_nested(out, cropper_image_list(inner, {kPreviewCardSide, kPreviewCardSide}, ctx), space.to_units(card), {}, true);
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
