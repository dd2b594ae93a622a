/*
 * Computes the picture's size and offset in logical px from the drawer's top left corner, then
 * converts to a centred rectangle in window units with y upwards.
 */
#include "vantrel_widgets/vantrelDrawer/drawer_picture.h"

#include <algorithm>
#include <limits>

#include "vantrel_image/rgba_image.h"

namespace qim::vantrel_widgets::vantrel_drawer {
namespace {

constexpr float kInset = 24.0f;  // logical px

}  // namespace

std::optional<Rect> drawer_picture_rect(const DrawerPicture& picture, const Rect& local, const LayoutContext& ctx) {
  if (!picture.image || picture.image->width == 0 || picture.image->height == 0) return std::nullopt;
  const bool edge = picture.fit == PictureFit::EdgeToEdge;
  const float inset = edge ? 0.0f : kInset;
  const float avail_w = ctx.units_to_px_x(local.width) - 2.0f * inset;
  const float avail_h = ctx.units_to_px_y(local.height) - 2.0f * inset;
  if (!(avail_w > 0.0f) || !(avail_h > 0.0f)) return std::nullopt;

  const float iw = static_cast<float>(picture.image->width), ih = static_cast<float>(picture.image->height);
  // The smaller ratio keeps the proportions: 400 × 200 into a 200 × 200 target gives 0.5, so 200 ×
  // 100. This step may enlarge; the next cannot.
  const float fit = std::min(picture.target_width / iw, picture.target_height / ih);
  if (!(fit > 0.0f)) return std::nullopt;
  float w = iw * fit, h = ih * fit;
  // With 100 px available, that width of 200 is halved again, giving 100 × 50.
  float shrink = std::min(1.0f, avail_w / w);
  if (!edge) shrink = std::min(shrink, avail_h / h);
  w *= shrink;
  h *= shrink;

  const float ax = std::clamp(picture.alignment[0], 0.0f, 1.0f);
  const float ay = std::clamp(picture.alignment[1], 0.0f, 1.0f);
  const float left = inset + ax * (avail_w - w);  // from the drawer's left edge, px
  // Edge to edge, h may exceed the room: 300 in 100 at alignment 0.5 gives -100, overhanging
  // equally above and below.
  const float top = inset + ay * (avail_h - h);   // from the drawer's top edge, px
  const float uw = ctx.px_to_units_x(w), uh = ctx.px_to_units_y(h);
  return Rect{local.min_x() + ctx.px_to_units_x(left) + uw * 0.5f, local.max_y() - ctx.px_to_units_y(top) - uh * 0.5f,
              uw, uh};
}

}  // namespace qim::vantrel_widgets::vantrel_drawer
