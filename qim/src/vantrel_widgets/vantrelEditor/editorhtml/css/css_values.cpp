#include "vantrel_widgets/vantrelEditor/editorhtml/css/css_values.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "base/ascii_case.h"
#include "base/unicode_space.h"

namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css {

std::optional<float> parse_css_number(std::string_view text) {
  // from_chars takes no "+" and would read "inf" and "nan"; neither belongs to the syntax.
  const bool plus = text.starts_with('+');
  if (plus) text.remove_prefix(1);
  const std::string_view digits = !plus && text.starts_with('-') ? text.substr(1) : text;
  if (digits.empty() || !(digits.front() == '.' || (digits.front() >= '0' && digits.front() <= '9'))) {
    return std::nullopt;
  }
  float value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

StyleLength parse_css_length(std::string_view text, float em_base) {
  text = trim_unicode_space(text);
  const StyleLength invalid{};
  if (text.empty()) return invalid;
  LengthUnit unit = LengthUnit::Px;
  float factor = 1.0f;
  if (text.ends_with('%')) {
    text.remove_suffix(1);
    unit = LengthUnit::Percent;
  } else if (text.ends_with("rem")) {
    text.remove_suffix(3);
    factor = 16.0f;
  } else if (text.ends_with("em")) {
    text.remove_suffix(2);
    factor = em_base;
  } else if (text.ends_with("pt")) {
    text.remove_suffix(2);
    factor = 1.3333334f;
  } else {
    while (text.ends_with("px")) text.remove_suffix(2);
  }
  const auto number = parse_css_number(text);
  if (!number) return invalid;
  const float value = *number * factor;
  if (!std::isfinite(value)) return invalid;
  return StyleLength{unit, value};
}

namespace {

std::optional<std::uint8_t> hex_pair(std::string_view pair) {
  if (pair.starts_with('+')) pair.remove_prefix(1);
  if (pair.empty()) return std::nullopt;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(pair.data(), pair.data() + pair.size(), value, 16);
  if (ec != std::errc{} || end != pair.data() + pair.size() || value > 255) return std::nullopt;
  return static_cast<std::uint8_t>(value);
}

constexpr std::array<std::pair<std::string_view, RgbaColour>, 8> kNamedColours{{
    {"black", rgba(0, 0, 0, 255)},
    {"white", rgba(255, 255, 255, 255)},
    {"red", rgba(255, 0, 0, 255)},
    {"green", rgba(0, 128, 0, 255)},
    {"blue", rgba(0, 0, 255, 255)},
    {"gray", rgba(128, 128, 128, 255)},
    {"grey", rgba(128, 128, 128, 255)},
    {"transparent", rgba(0, 0, 0, 0)},
}};

}  // namespace

std::optional<RgbaColour> parse_css_colour(std::string_view text) {
  const std::string lowered = ascii_lower(trim_unicode_space(text));
  std::string_view s = lowered;
  if (!s.starts_with('#')) {
    for (const auto& [name, colour] : kNamedColours) {
      if (name == s) return colour;
    }
    return std::nullopt;
  }
  s.remove_prefix(1);
  std::string doubled;
  if (s.size() == 3 || s.size() == 4) {
    for (char c : s) doubled.append(2, c);
    s = doubled;
  }
  if (s.size() != 6 && s.size() != 8) return std::nullopt;
  std::array<std::uint8_t, 4> bytes{0, 0, 0, 255};
  for (std::size_t i = 0; i * 2 < s.size(); ++i) {
    const auto b = hex_pair(s.substr(i * 2, 2));
    if (!b) return std::nullopt;
    bytes[i] = *b;
  }
  return rgba(bytes[0], bytes[1], bytes[2], bytes[3]);
}

}  // namespace qim::vantrel_widgets::vantrel_editor::editorhtml::css
