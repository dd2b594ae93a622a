#pragma once
// The sRGB transfer functions every pixel operation shares. The constants are
// fixed so that all producers agree bit for bit on what a byte means.

#include <cstdint>

namespace qim::vantrel_image {

/// Encoded 0..1 value to linear light.
float srgb_decode(float x);
/// Linear light 0..1 to the encoded value.
float srgb_encode(float p);
/// Rounds half away from zero and clamps to a byte; the value is in 0..255 units.
std::uint8_t unit_to_byte(float v);

}  // namespace qim::vantrel_image
