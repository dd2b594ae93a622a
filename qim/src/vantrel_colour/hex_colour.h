#pragma once
// Colours written as hexadecimal texts ("#1F7A8C"), as users and palettes give them.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qim::vantrel_colour {

using RgbBytes = std::array<std::uint8_t, 3>;

/// Six hex digits after an optional "#", white space around allowed; none for anything else.
std::optional<RgbBytes> parse_hex_colour(std::string_view text);
/// One sRGB-encoded component (0..1) in linear light.
float srgb_to_linear(float c);

}  // namespace qim::vantrel_colour
