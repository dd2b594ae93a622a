/*
 * Replaces the box's image only when its content differs, comparing from the cheapest test to the
 * full byte comparison.
 */
#include "vantrel_widgets/vantrelImageBox/vantrel_image_box.h"

namespace qim::vantrel_widgets::vantrel_image_box {
namespace {

bool same_pixels(const vantrel_image::RgbaImage& a, const vantrel_image::RgbaImage& b) {
  if (a.width != b.width || a.height != b.height || a.alpha_mask != b.alpha_mask) return false;
  // Once either image has a texture, the ids decide and the pixel bytes are not read. A texture
  // never equals plain pixels.
  if (a.has_texture() || b.has_texture()) return a.has_texture() && b.has_texture() && a.shared_texture_id == b.shared_texture_id;
  if (a.pixels == b.pixels) return true;
  return a.pixels && b.pixels && *a.pixels == *b.pixels;
}

}  // namespace

bool VantrelImageBox::set_image(std::shared_ptr<const vantrel_image::RgbaImage> next, Instant now) {
  if (next == image || (next && image && same_pixels(*next, *image))) return false;
  image = std::move(next);
  image_changed_at = image ? std::optional(now) : std::nullopt;
  // Moves only a fade that is already set. Removing the image clears it, and a later image does
  // not set it again.
  if (fade_from) fade_from = image_changed_at;
  return true;
}

}  // namespace qim::vantrel_widgets::vantrel_image_box
