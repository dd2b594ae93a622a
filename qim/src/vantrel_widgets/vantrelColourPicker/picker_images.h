#pragma once
// The pixels of the free colour editor's images: the saturation/value square
// for a hue, and the hue, saturation and value bars. Opaque RGBA, row-major,
// the top of each bar first.

#include <cstdint>
#include <vector>

namespace qim::vantrel_widgets::vantrel_colour_picker {

inline constexpr std::uint32_t kSquarePixels = 160;  // side of the square image
inline constexpr std::uint32_t kBarPixels = 192;     // height of a bar image (1 wide)

/// The square's cache key: the hue in half degrees, 0..719.
std::uint32_t square_hue_key(float hue);
/// Saturation grows to the right, value upwards, at the keyed hue (key / 2 degrees).
std::vector<std::uint8_t> square_image_pixels(std::uint32_t hue_key);
/// Every hue from the top down at full saturation and value.
std::vector<std::uint8_t> hue_bar_pixels();
/// Saturation from 1 at the top to 0 at the bottom, for a hue and value.
std::vector<std::uint8_t> saturation_bar_pixels(float hue, float value);
/// Value from 1 at the top to 0 at the bottom, for a hue and saturation.
std::vector<std::uint8_t> value_bar_pixels(float hue, float saturation);

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
