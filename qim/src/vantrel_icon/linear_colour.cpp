/*
 * Turns six-digit hex text into bytes and then linear floats, and converts linear colours to and
 * from one packed 32-bit word. Both linear parsers go through parse_hex_colour, so they refuse the
 * same input. Red, green and blue pass through the sRGB curve; alpha is scaled plainly in both
 * directions.
 */
#include "vantrel_icon/linear_colour.h"

#include <algorithm>
#include <cmath>

#include "vantrel_image/srgb.h"

namespace qim::vantrel_icon {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

float decode_byte(std::uint8_t c) { return vantrel_image::srgb_decode(std::min(c / 255.0f, 1.0f)); }

}  // namespace

std::optional<std::array<std::uint8_t, 3>> parse_hex_colour(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // One '#' goes, and only after trimming: "# 808080" keeps its inner space, is seven characters
  // long and fails the length check.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  std::array<std::uint8_t, 3> out{};
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // "80" gives 8 * 16 + 0 = 128. Two digits reach 255 at most, so the narrowing loses nothing.
    out[i] = std::uint8_t(hi * 16 + lo);
  }
  return out;
}

std::optional<std::array<float, 3>> colour_parse_linear_rgb(std::string_view text) {
  auto bytes = parse_hex_colour(text);
  if (!bytes) return std::nullopt;
  return std::array<float, 3>{decode_byte((*bytes)[0]), decode_byte((*bytes)[1]), decode_byte((*bytes)[2])};
}

std::optional<std::array<float, 4>> colour_parse_linear_rgba(std::string_view text) {
  auto rgb = colour_parse_linear_rgb(text);
  if (!rgb) return std::nullopt;
  return std::array<float, 4>{(*rgb)[0], (*rgb)[1], (*rgb)[2], 1.0f};
}

std::uint32_t colour_pack_srgb8(std::array<float, 4> linear) {
  std::uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const float v = std::clamp(linear[c], 0.0f, 1.0f);
    out |= std::uint32_t(vantrel_image::unit_to_byte(vantrel_image::srgb_encode(v) * 255.0f)) << (8 * c);
  }
  out |= std::uint32_t(vantrel_image::unit_to_byte(std::clamp(linear[3], 0.0f, 1.0f) * 255.0f)) << 24;
  return out;
}

std::array<float, 4> colour_unpack_linear(std::uint32_t packed) {
  // The cast to uint8_t keeps only the low byte after each shift, so no mask is needed.
  return {decode_byte(std::uint8_t(packed)), decode_byte(std::uint8_t(packed >> 8)),
          decode_byte(std::uint8_t(packed >> 16)), float(std::uint8_t(packed >> 24)) / 255.0f};
}

}  // namespace qim::vantrel_icon
