#pragma once
// Resizing used by decoding and the cropper's output: area-averaging
// thumbnails in a picture's own sample layout, and Lanczos3 on RGBA8.

#include <cstdint>
#include <span>
#include <vector>

#include "vantrel_image_colour/decoded_picture.h"

namespace qim::vantrel_image_processing {

/// Each output pixel is the average of the source area it covers.
vantrel_image_colour::DecodedPicture area_thumbnail(const vantrel_image_colour::DecodedPicture& in,
                                                    std::uint32_t width, std::uint32_t height);

/// Lanczos3 (support 3, widened when reducing) on 8-bit values as stored.
std::vector<std::uint8_t> lanczos3_resize_rgba8(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                                std::uint32_t height, std::uint32_t new_width,
                                                std::uint32_t new_height);

}  // namespace qim::vantrel_image_processing
