#pragma once
// Text measurement for widgets, through the text service's process-wide
// layout cache: requests are built the one way every widget builds them
// (physical pixels, quarter-pixel sizes, line height at least the font size).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "vantrelGlyph/grapheme.h"
#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_widgets {

/// The bytes a text run carries to the renderer (see text_paint.h for their positions).
using TextStyleBytes = std::array<std::uint8_t, 6>;

struct TextSize {
  float width = 0.0f, height = 0.0f;  // physical px
};

/// A request for `text` at a wrap width (physical px; <= 0 means one unbounded line).
vantrel_glyph::TextRequest text_request(std::string_view text, float wrap_px, float font_px, float line_px,
                                        const TextStyleBytes& style);
/// The laid-out size of a request, from the shared cache.
TextSize layout_text_cached(const vantrel_glyph::TextRequest& request);
/// The whole laid-out text of a request (lines and glyphs), from the same cache; for the rich-text editor.
vantrel_glyph::TextLayout layout_editor_text(const vantrel_glyph::TextRequest& request);
/// Width of the text on one unbounded line (physical px).
float text_line_width(std::string_view text, float font_px, float line_px, const TextStyleBytes& style);

/// The longest prefix of whole grapheme clusters that, followed by `mark`,
/// passes `fits`; `mark` alone when not even one cluster does. A cut between
/// code points could leave a vowel sign or a virama without its letter, or
/// split a conjunct that the shaper draws as one.
template <typename Fits>
std::string ellipsize(std::string_view text, const Fits& fits, std::string_view mark = "...");

template <typename Fits>
std::string ellipsize(std::string_view text, const Fits& fits, std::string_view mark) {
  const std::vector<std::size_t> edges = vantrel_glyph::grapheme_boundaries(text);
  // edges[k] is the end of the k-th cluster; edges[0] is 0.
  std::size_t lo = 0, hi = edges.empty() ? 0 : edges.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    std::string candidate(text.substr(0, edges[mid]));
    candidate += mark;
    if (fits(candidate)) lo = mid;
    else hi = mid - 1;
  }
  std::string out(text.substr(0, edges.empty() ? 0 : edges[lo]));
  out += mark;
  return out;
}

}  // namespace qim::vantrel_widgets
