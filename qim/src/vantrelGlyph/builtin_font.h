#pragma once
// Names of the carried faces and of the weights, styles and generic families
// that every text request, glyph record and raster key uses.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qim::vantrel_glyph {

/// Index of a carried face; the order is fixed and stored in glyph records and
/// raster keys.
enum class BuiltinFont : std::uint8_t {
  SansRegular = 0,
  SansVariable = 1,
  SansItalic = 2,
  Monospace = 3,
  Emoji = 4,
  Arabic = 5,
  Devanagari = 6,
  Bengali = 7,
  Gurmukhi = 8,
  Gujarati = 9,
  Hebrew = 10,
  Japanese = 11,
  Korean = 12,
  SimplifiedChinese = 13,
  TraditionalChinese = 14,
};
inline constexpr std::size_t kBuiltinFontCount = 15;

enum class FontWeight : std::uint8_t { Normal = 0, Medium = 1, Semibold = 2, Bold = 3 };
enum class FontStyle : std::uint8_t { Normal = 0, Italic = 1, Oblique = 2 };
enum class FontFamily : std::uint8_t { Sans = 0, Monospace = 1 };

/// The numeric weight, also the `wght` coordinate of variable faces: 400..700.
constexpr std::uint16_t weight_value(FontWeight w) { return static_cast<std::uint16_t>(400 + 100 * static_cast<int>(w)); }

/// Printable names: the variant names as written in code.
std::string_view to_string(BuiltinFont f);
std::string_view to_string(FontWeight w);
std::string_view to_string(FontStyle s);
std::string_view to_string(FontFamily f);
/// The user-facing face name ("Noto Sans JP").
std::string_view display_name(BuiltinFont f);

}  // namespace qim::vantrel_glyph
