#pragma once
// In-place conversions that bring producers' pixels into the RgbaImage colour
// convention, and the box filter used after supersampled rasterisation. All
// work on whole pixels: one to three trailing bytes are left untouched.

#include <cstdint>
#include <span>
#include <vector>

namespace qim::vantrel_image {

/// Straight-alpha sRGB pixels (decoders, pickers) to linear-premultiplied, sRGB-stored.
void rgba8_premultiply_srgb(std::span<std::uint8_t> pixels);
/// Pixels premultiplied in encoded space (2D rasterisers) to the same convention.
void rgba8_linearize_premultiplied(std::span<std::uint8_t> pixels);
/// Box-filters by an integer factor (> 0); the caller knows the new size
/// (width / factor by height / factor). Empty when the input does not fit.
std::vector<std::uint8_t> rgba8_downscale(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t factor);

}  // namespace qim::vantrel_image
