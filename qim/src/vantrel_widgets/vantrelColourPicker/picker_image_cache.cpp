/*
 * Answers the colour editor's images from four slots and runs a pixel builder just when a slot's
 * key no longer matches. editor_images derives a key from what an image depends on and hands it
 * with a builder to cached_image, which compares, rebuilds and stores. The busy flag spans the
 * whole pass, so a nested call ends in fatal.
 */
#include "vantrel_widgets/vantrelColourPicker/picker_image_cache.h"

#include "base/fatal.h"
#include "vantrel_widgets/vantrelColourPicker/picker_images.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {

std::shared_ptr<const vantrel_image::RgbaImage> cached_image(CachedImage& slot, const std::array<float, 3>& key,
                                                             std::uint32_t width, std::uint32_t height,
                                                             const std::function<std::vector<std::uint8_t>()>& pixels) {
  if (slot.valid && slot.image && slot.key == key) return slot.image;
  // Cleared before building, so a failed build leaves no old image behind; holders of the former
  // image keep it alive through their own shared_ptr.
  slot = CachedImage{};
  auto made = vantrel_image::image_rgba8_new(width, height, false, pixels());
  if (!made) return nullptr;
  slot.image = std::make_shared<const vantrel_image::RgbaImage>(std::move(*made));
  slot.key = key;
  slot.valid = true;
  return slot.image;
}

EditorImages editor_images(PickerImageCaches& caches, float hue, float saturation, float value) {
  if (caches.busy) fatal("colour picker image caches re-entered");
  caches.busy = true;
  EditorImages out;
  const std::uint32_t square_key = square_hue_key(hue);
  out.square = cached_image(caches.square, {static_cast<float>(square_key), 0, 0}, kSquarePixels, kSquarePixels,
                            [&] { return square_image_pixels(square_key); });
  // The constant key means one successful build serves from then on.
  out.hue = cached_image(caches.hue, {}, 1, kBarPixels, [] { return hue_bar_pixels(); });
  out.saturation = cached_image(caches.saturation, {hue, value, 0}, 1, kBarPixels,
                                [&] { return saturation_bar_pixels(hue, value); });
  const RgbBytes top = hsv_to_rgb(hue, saturation, 1.0f);
  // Keyed by the full-value colour in bytes, since value_bar_pixels depends on hue and saturation
  // through that colour alone; changes too small to alter a byte keep the image.
  out.value = cached_image(caches.value, {static_cast<float>(top[0]), static_cast<float>(top[1]), static_cast<float>(top[2])},
                           1, kBarPixels, [&] { return value_bar_pixels(hue, saturation); });
  caches.busy = false;
  return out;
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
