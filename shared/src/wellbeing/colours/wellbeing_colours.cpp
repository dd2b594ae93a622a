/*
 * Turns hexadecimal colour texts into linear-light colours: the text is parsed to bytes, each byte
 * is scaled to 0..1 and then put through the sRGB curve. Mixing happens after that conversion, on
 * linear values.
 */
#include "wellbeing/colours/wellbeing_colours.h"

namespace qim::vantrel_theme::wellbeing {
namespace {

constexpr std::string_view kDefaultActivity = "#5DADEC";
constexpr std::string_view kDefaultNeutral = "#DEDEDE";
constexpr float kTowardsActivity = 0.35f;
constexpr std::size_t kColourColumn = 7;

// The fallback is parsed and dereferenced even when the text is good, so it must be a valid
// colour.
Rgba parsed_or(std::string_view text, std::string_view fallback) {
  return linear_colour(vantrel_colour::parse_hex_colour(text).value_or(*vantrel_colour::parse_hex_colour(fallback)));
}

}  // namespace

Rgba linear_colour(const vantrel_colour::RgbBytes& bytes) {
  Rgba out{0.0f, 0.0f, 0.0f, 1.0f};
  for (int i = 0; i < 3; ++i) out[i] = vantrel_colour::srgb_to_linear(static_cast<float>(bytes[i]) / 255.0f);
  return out;
}

vantrel_colour::ContrastPalette wellbeing_activity_colour(std::string_view colour, std::string_view neutral) {
  const Rgba a = parsed_or(colour, kDefaultActivity), n = parsed_or(neutral, kDefaultNeutral);
  Rgba mix = n;
  // With N at 0.2 and A at 0.6 a component becomes 0.2 + 0.35 * 0.4 = 0.34; alpha stays N's 1.
  for (int i = 0; i < 3; ++i) mix[i] = n[i] + kTowardsActivity * (a[i] - n[i]);
  return {a, n, a, mix, n, n, n, n, a};
}

std::optional<Rgba> row_colour(std::span<const std::string> columns) {
  if (columns.size() <= kColourColumn) return std::nullopt;
  const auto bytes = vantrel_colour::parse_hex_colour(columns[kColourColumn]);
  if (!bytes) return std::nullopt;
  return linear_colour(*bytes);
}

}  // namespace qim::vantrel_theme::wellbeing
