/*
 * Turns the font enums into text: faces by indexing two parallel tables with the enum's value,
 * weights, styles and families by direct choice. The views point at string literals, so they stay
 * valid for the whole run.
 */
#include "vantrelGlyph/builtin_font.h"

#include <array>

namespace qim::vantrel_glyph {
namespace {

// Both tables must follow the enum's values: Hebrew is 10 and sits at index 10 in each. One name
// too few would still compile and leave an empty view last.
constexpr std::array<std::string_view, kBuiltinFontCount> kFontNames = {
    "SansRegular", "SansVariable", "SansItalic", "Monospace", "Emoji",
    "Arabic", "Devanagari", "Bengali", "Gurmukhi", "Gujarati",
    "Hebrew", "Japanese", "Korean", "SimplifiedChinese", "TraditionalChinese"};

constexpr std::array<std::string_view, kBuiltinFontCount> kDisplayNames = {
    "Roboto regular", "Roboto variable", "Roboto italic variable", "Roboto Mono variable",
    "Noto Color Emoji", "Noto Sans Arabic", "Noto Sans Devanagari", "Noto Sans Bengali",
    "Noto Sans Gurmukhi", "Noto Sans Gujarati", "Noto Sans Hebrew", "Noto Sans JP",
    "Noto Sans KR", "Noto Sans SC", "Noto Sans TC"};

}  // namespace

// A value of 15 or more makes at() throw.
std::string_view to_string(BuiltinFont f) { return kFontNames.at(static_cast<std::size_t>(f)); }
std::string_view display_name(BuiltinFont f) { return kDisplayNames.at(static_cast<std::size_t>(f)); }

std::string_view to_string(FontWeight w) {
  switch (w) {
    case FontWeight::Normal: return "Normal";
    case FontWeight::Medium: return "Medium";
    case FontWeight::Semibold: return "Semibold";
    case FontWeight::Bold: return "Bold";
  }
  return "Normal";
}

std::string_view to_string(FontStyle s) {
  switch (s) {
    case FontStyle::Normal: return "Normal";
    case FontStyle::Italic: return "Italic";
    case FontStyle::Oblique: return "Oblique";
  }
  return "Normal";
}

std::string_view to_string(FontFamily f) { return f == FontFamily::Monospace ? "Monospace" : "Sans"; }

}  // namespace qim::vantrel_glyph
