/*
 * Turns a widget's text, sizes and style bytes into a TextRequest and reads measurements back from
 * the text service. text_request does the mapping, and text_line_width builds its request through
 * it, so a width measured for fitting follows the same rules as a full layout. Style bytes outside
 * the known values fall back or are clamped rather than rejected.
 */
#include "vantrel_widgets/vantrelText/text_request.h"

#include <algorithm>
#include <cmath>

#include "vantrelGlyph/text_measure.h"
#include "vantrel_widgets/painting/text_paint.h"

namespace qim::vantrel_widgets {
namespace {

// Wide enough that no line ever wraps, small enough to stay a plain float key.
constexpr float kUnboundedWidth = 1e7f;

// 1 and 4 both mean right; an unknown byte becomes left.
vantrel_glyph::TextAlign align_of(std::uint8_t b) {
  switch (b) {
    case 1: case 4: return vantrel_glyph::TextAlign::Right;
    case 2: return vantrel_glyph::TextAlign::Center;
    case 3: return vantrel_glyph::TextAlign::Justified;
    default: return vantrel_glyph::TextAlign::Left;
  }
}

vantrel_glyph::TextWrap wrap_of(std::uint8_t b) {
  switch (b) {
    case 1: return vantrel_glyph::TextWrap::Word;
    case 2: return vantrel_glyph::TextWrap::Glyph;
    case 3: return vantrel_glyph::TextWrap::WordOrGlyph;
    default: return vantrel_glyph::TextWrap::None;
  }
}

}  // namespace

vantrel_glyph::TextRequest text_request(std::string_view text, float wrap_px, float font_px, float line_px,
                                        const TextStyleBytes& style) {
  vantrel_glyph::TextRequest r;
  r.text = text;
  r.font_size = font_px;
  r.line_height = std::max(line_px, font_px);
  r.unbounded_height = true;
  r.align = align_of(style[kAlignByte]);
  // Clamped before the cast, so a byte of 9 becomes weight 3 and not a value beyond the range used
  // here.
  r.weight = static_cast<vantrel_glyph::FontWeight>(std::min<std::uint8_t>(style[2], 3));
  r.family = style[4] == 1 ? vantrel_glyph::FontFamily::Monospace : vantrel_glyph::FontFamily::Sans;
  r.style = (style[5] & 1u) ? vantrel_glyph::FontStyle::Italic : vantrel_glyph::FontStyle::Normal;
  // The wrap byte is read only with a positive width; at 0 or below it is ignored and the request
  // keeps its default wrap mode.
  if (wrap_px > 0.0f) {
    r.max_width = wrap_px;
    r.wrap = wrap_of(style[kWrapByte]);
  } else {
    r.max_width = kUnboundedWidth;
  }
  return r;
}

TextSize layout_text_cached(const vantrel_glyph::TextRequest& request) {
  TextSize size;
  // The layout is only lent to the callback, so the two numbers are copied out there.
  vantrel_glyph::text_measure_with(request, [&](const vantrel_glyph::TextLayout& layout) {
    size = TextSize{layout.width, layout.height};
  });
  return size;
}

vantrel_glyph::TextLayout layout_editor_text(const vantrel_glyph::TextRequest& request) {
  vantrel_glyph::TextLayout copy;
  // Copies all lines and glyphs, which costs more than layout_text_cached when only the size is
  // needed.
  vantrel_glyph::text_measure_with(request, [&](const vantrel_glyph::TextLayout& layout) { copy = layout; });
  return copy;
}

float text_line_width(std::string_view text, float font_px, float line_px, const TextStyleBytes& style) {
  // The 0.0f wrap width selects the unbounded line.
  return vantrel_glyph::text_measure(text_request(text, 0.0f, font_px, line_px, style));
}

}  // namespace qim::vantrel_widgets
