#pragma once
// Pixel work of the cropper's output done in linear light on straight RGBA8:
// a 4 x 5 colour matrix (the filters) and resampling along a parallelogram.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qim::vantrel_image_processing {

/// Rows red, green, blue, alpha; columns weigh (r, g, b, a) and add an
/// offset in 0..255 units.
using ColourMatrix = std::array<float, 20>;

struct Point {
  float x = 0;
  float y = 0;
};

/// p0 the output's top-left corner, p1 the end of its top edge, p2 the end of
/// its left edge, in source pixels.
struct Quad {
  Point p0, p1, p2;
};

using Pixel = std::array<std::uint8_t, 4>;

/// Applies the matrix to every pixel in place.
void apply_colour_matrix(std::span<std::uint8_t> rgba, const ColourMatrix& matrix);

/// Samples `quad` of the source bilinearly into out_w x out_h; points outside
/// the source take `fill` (or transparent).
std::vector<std::uint8_t> resample_quad(std::span<const std::uint8_t> rgba, std::uint32_t width, std::uint32_t height,
                                        const Quad& quad, std::uint32_t out_w, std::uint32_t out_h,
                                        const ColourMatrix* matrix, std::optional<Pixel> fill);

/// True when resampling would only reproduce the source (within a pixel).
bool quad_is_identity(std::uint32_t width, std::uint32_t height, const Quad& quad, std::uint32_t out_w,
                      std::uint32_t out_h);

}  // namespace qim::vantrel_image_processing
