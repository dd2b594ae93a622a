#pragma once
// The sRGB transfer functions every pixel operation shares. The constants are
// fixed so that all producers agree bit for bit on what a byte means.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace qim::vantrel_image {

/// Encoded 0..1 value to linear light.
float srgb_decode(float x);
/// Linear light 0..1 to the encoded value.
float srgb_encode(float p);
/// Rounds half away from zero and clamps to a byte; the value is in 0..255 units.
std::uint8_t unit_to_byte(float v);

/// Tables for work on every pixel, where a power function per channel would
/// cost more than all the rest: each encoded byte in linear light, and the
/// byte of each of 8,192 equal steps of linear light, which keeps the
/// darkest values, where the curve is steepest, within a fifth of a byte.
inline constexpr std::size_t kSrgbEncodeSteps = 8192;
const std::array<float, 256>& srgb_decode_table();
const std::array<std::uint8_t, kSrgbEncodeSteps + 1>& srgb_encode_table();
/// Linear light, clamped to 0..1, to its byte by `table` (srgb_encode_table()).
inline std::uint8_t srgb_encode_stepped(const std::array<std::uint8_t, kSrgbEncodeSteps + 1>& table, float linear) {
  return table[static_cast<std::size_t>(std::clamp(linear, 0.0f, 1.0f) * kSrgbEncodeSteps + 0.5f)];
}

}  // namespace qim::vantrel_image
