#pragma once
// Text requests and laid-out text. Offsets are UTF-8 byte offsets; lengths are
// logical pixels at the caller's scale.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/recycling_allocator.h"

namespace qim::vantrel_glyph {

enum class TextWrap : std::uint8_t { None = 0, Glyph = 1, Word = 2, WordOrGlyph = 3 };
enum class TextAlign : std::uint8_t { Left = 0, Right = 1, Center = 2, Justified = 3, End = 4 };

using Rgba8 = std::array<std::uint8_t, 4>;

struct SpanMetrics {
  float font_size = 0;
  float line_height = 0;
  bool operator==(const SpanMetrics&) const = default;
};

/// Attributes for a byte range; later spans win where they overlap. Colours and
/// decoration do not affect layout.
struct TextSpan {
  std::uint64_t start = 0;
  std::uint64_t end = 0;
  std::optional<SpanMetrics> metrics;
  FontFamily family = FontFamily::Sans;
  FontStyle style = FontStyle::Normal;
  FontWeight weight = FontWeight::Normal;
  std::optional<Rgba8> color;
  bool decorated = false;
  std::optional<Rgba8> decoration_color;
  std::optional<Rgba8> background_color;
  bool operator==(const TextSpan&) const = default;
};

/// What widgets hand to the measure cache.
struct TextRequest {
  std::vector<TextSpan> spans;
  std::string_view text;
  float max_width = 0;
  float max_height = 0;
  float font_size = 0;
  float line_height = 0;
  bool unbounded_height = false;
  FontFamily family = FontFamily::Sans;
  bool rich = false;
  FontStyle style = FontStyle::Normal;
  TextWrap wrap = TextWrap::None;
  bool overflow_width = false;
  FontWeight weight = FontWeight::Normal;
  TextAlign align = TextAlign::Left;
};

/// What layout takes: lengths already quantised and at least 1 (max_height may be +inf).
struct TextLayoutRequest {
  std::span<const TextSpan> spans;
  std::string_view text;
  float max_width = 1;
  float max_height = 1;
  float font_size = 1;
  float line_height = 1;
  TextAlign align = TextAlign::Left;
  FontWeight weight = FontWeight::Normal;
  TextWrap wrap = TextWrap::None;
  bool overflow_width = false;
  FontStyle style = FontStyle::Normal;
  FontFamily family = FontFamily::Sans;
  bool rich = false;
};

/// One placed glyph. A long paragraph has thousands, written on every layout,
/// so the record is packed: byte offsets are 32-bit (layout takes at most
/// 4 GiB of text), glyph indices are 16-bit as in every OpenType face, and the
/// small enumerations share one word.
struct GlyphPlacement {
  std::uint32_t text_start = 0;
  std::uint32_t text_end = 0;
  float x = 0;
  float draw_x = 0;
  float draw_y = 0;
  float advance = 0;
  std::uint16_t glyph_id = 0;
  std::uint16_t size_quarter_px = 0;
  // Subpixel phases: the layout places glyphs at whole phases, always 0.
  std::uint8_t subpixel_x : 1 = 0;
  std::uint8_t subpixel_y : 1 = 0;
  bool right_to_left : 1 = false;
  FontStyle style : 2 = FontStyle::Normal;
  FontFamily family : 1 = FontFamily::Sans;
  FontWeight weight : 2 = FontWeight::Normal;
  BuiltinFont font : 4 = BuiltinFont::SansRegular;
};
static_assert(sizeof(GlyphPlacement) == 32);

/// The longest text layout takes; the rest is not laid out.
inline constexpr std::size_t kMaxLayoutTextBytes = 0xFFFFFFFEu;

struct TextLine {
  std::uint64_t glyph_start = 0;
  std::uint64_t glyph_end = 0;
  std::uint64_t text_start = 0;
  std::uint64_t text_end = 0;
  float x_offset = 0;
  float baseline = 0;
  float top = 0;
  float height = 1;
  float width = 0;
};

struct TextLayout {
  /// Its storage returns to the thread's free list of large blocks, so a
  /// long text laid out again and again reuses memory already touched.
  std::vector<GlyphPlacement, RecyclingAllocator<GlyphPlacement>> glyphs;
  std::vector<TextLine> lines;
  float width = 0;
  float height = 0;
  bool truncated = false;
};

}  // namespace qim::vantrel_glyph
