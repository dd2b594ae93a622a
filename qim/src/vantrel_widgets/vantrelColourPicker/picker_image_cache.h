#pragma once
// The colour editor's four images (the saturation/value square and the hue,
// saturation and value bars), each kept until its key changes, so dragging
// rebuilds only the images whose content really differs.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "vantrel_image/rgba_image.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {

struct CachedImage {
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  std::array<float, 3> key{};
  bool valid = false;
};

/// The image for `key`: the kept one when the key is unchanged, else a new one
/// from `pixels` (opaque RGBA, `width` × `height`). When the image cannot be
/// made the slot stays empty and null is answered; the next call tries again.
std::shared_ptr<const vantrel_image::RgbaImage> cached_image(CachedImage& slot, const std::array<float, 3>& key,
                                                             std::uint32_t width, std::uint32_t height,
                                                             const std::function<std::vector<std::uint8_t>()>& pixels);

struct PickerImageCaches {
  CachedImage square, hue, saturation, value;
  bool busy = false;  // guards against re-entering the caches
};

/// The four images for a colour in HSV; any of them may be null for this frame.
struct EditorImages {
  std::shared_ptr<const vantrel_image::RgbaImage> square, hue, saturation, value;
};
EditorImages editor_images(PickerImageCaches& caches, float hue, float saturation, float value);

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
