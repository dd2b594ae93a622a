#pragma once
// Encoders for the cropper's output files.

#include <cstdint>
#include <span>
#include <vector>

#include "base/error.h"

namespace qim::vantrel_image_processing {

/// Baseline JPEG without chroma subsampling; alpha is dropped (the colour
/// stored under transparent pixels shows). `quality` is clamped to 1..100.
Result<std::vector<std::uint8_t>> encode_jpeg(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                              std::uint32_t height, int quality);
/// 8-bit RGBA PNG, not interlaced.
Result<std::vector<std::uint8_t>> encode_png(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                             std::uint32_t height);

}  // namespace qim::vantrel_image_processing
