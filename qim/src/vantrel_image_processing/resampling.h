#pragma once
// Resizing used by decoding and the cropper's output: area-averaging
// thumbnails in a picture's own sample layout, and Lanczos3 on RGBA8.

#include <cstdint>
#include <functional>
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

/// Writes source row `y` (width x 4 bytes, RGBA8) into the buffer given.
using RowSource = std::function<void(std::uint32_t y, std::uint8_t* row)>;
/// Changes a source row in place before it is resized; may run on several
/// threads at once, each on its own row.
using RowFilter = std::function<void(std::uint8_t* row)>;
/// The same resize reading the source a row at a time, each row once and in
/// order on the calling thread, so the source never has to exist whole.
std::vector<std::uint8_t> lanczos3_resize_rows(std::uint32_t width, std::uint32_t height, std::uint32_t new_width,
                                               std::uint32_t new_height, const RowSource& source_row,
                                               const RowFilter& filter = {});

}  // namespace qim::vantrel_image_processing
