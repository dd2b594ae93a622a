#pragma once
// Decoding encoded pictures into the program's shared images: at full size,
// bounded to a largest side, or as a straight-alpha preview for the cropper.
// Runs to completion on the caller's thread; call it off the UI thread.

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "base/error.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_image_colour/image_format.h"

namespace qim::vantrel_image_processing {

using DecodedImage = std::shared_ptr<const vantrel_image::RgbaImage>;
using vantrel_image_colour::ImageOrigin;

struct DecodedPreview {
  std::vector<std::uint8_t> pixels;  // straight alpha, sRGB-encoded RGBA8
  std::uint32_t original_width = 0;
  std::uint32_t original_height = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

/// Full-size decode; pictures received from the network pass
/// ImageOrigin::Network, carried data and user-picked files Local.
Result<DecodedImage> decode_image_source(std::span<const std::uint8_t> bytes, ImageOrigin origin);
/// As above, scaled down (area averaging) so neither side exceeds `max_dimension`.
Result<DecodedImage> decode_image_source_bounded(std::span<const std::uint8_t> bytes, std::uint32_t max_dimension,
                                                 ImageOrigin origin);
/// The step behind the bounded decode, keeping straight pixels and both sizes.
Result<DecodedPreview> image_decode_preview(std::span<const std::uint8_t> bytes, std::uint32_t max_dimension,
                                            ImageOrigin origin);

}  // namespace qim::vantrel_image_processing
