#pragma once
// The sRGB transfer functions between bytes and linear light, tabulated: the
// cropper's filters run them for every pixel of a photograph, where the
// power functions would cost more than all the rest of the work.

#include <cstdint>

namespace qim::vantrel_image_processing {

/// Linear light (0..1) of an sRGB-encoded byte; the formula's value.
float srgb_byte_to_linear(std::uint8_t value);

/// The byte encoding linear `value`: the same byte the formula gives after
/// clamping to 0..1 and rounding half away from zero. NaN gives 0.
std::uint8_t linear_to_srgb_byte(float value);

}  // namespace qim::vantrel_image_processing
