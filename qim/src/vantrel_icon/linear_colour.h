#pragma once
// Conversions between hex colour text, packed sRGB bytes and linear-light
// floats. Colours stay straight (not premultiplied).

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qim::vantrel_icon {

/// "#rrggbb" or "rrggbb" (either case, surrounding white space trimmed).
std::optional<std::array<std::uint8_t, 3>> parse_hex_colour(std::string_view text);
std::optional<std::array<float, 3>> colour_parse_linear_rgb(std::string_view text);
/// As above with alpha 1.
std::optional<std::array<float, 4>> colour_parse_linear_rgba(std::string_view text);
/// Red in bits 0-7, green 8-15, blue 16-23, alpha 24-31; colour sRGB-encoded.
std::uint32_t colour_pack_srgb8(std::array<float, 4> linear);
std::array<float, 4> colour_unpack_linear(std::uint32_t packed);

}  // namespace qim::vantrel_icon
