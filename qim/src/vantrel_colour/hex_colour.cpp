/*
 * Parses user-written hex colours, returning none rather than a partial result, and decodes single
 * sRGB components; parsed bytes need dividing by 255 before they go through srgb_to_linear.
 */
#include "vantrel_colour/hex_colour.h"

#include <cmath>

namespace qim::vantrel_colour {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<RgbBytes> parse_hex_colour(std::string_view text) {
  while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
  // One "#" at most is removed, so "##1F7A8C" still has seven characters and fails the length
  // check.
  if (!text.empty() && text.front() == '#') text.remove_prefix(1);
  if (text.size() != 6) return std::nullopt;
  RgbBytes out{};
  for (std::size_t i = 0; i < 3; ++i) {
    const int hi = hex_value(text[2 * i]), lo = hex_value(text[2 * i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
  }
  return out;
}

float srgb_to_linear(float c) {
  // Clamps before the curve; fmax also turns a NaN into 0.
  c = std::fmin(std::fmax(c, 0.0f), 1.0f);
  return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

}  // namespace qim::vantrel_colour
