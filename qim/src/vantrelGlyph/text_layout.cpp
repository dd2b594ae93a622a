#include "vantrelGlyph/text_layout.h"

#include "vantrelGlyph/layout_common.h"
#include "vantrelGlyph/rich_layout.h"

namespace qim::vantrel_glyph {
namespace {

FontFamily family_of(BuiltinFont f) { return f == BuiltinFont::Monospace ? FontFamily::Monospace : FontFamily::Sans; }

}  // namespace

BuiltinFont primary_face(FontFamily family, FontStyle style, FontWeight weight) {
  if (family == FontFamily::Monospace) return BuiltinFont::Monospace;
  if (style == FontStyle::Italic) return BuiltinFont::SansItalic;
  if (weight != FontWeight::Normal) return BuiltinFont::SansVariable;
  return BuiltinFont::SansRegular;
}

void glyph_layout_text(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& request) {
  if (request.text.size() > kMaxLayoutTextBytes) {
    // Glyph records hold 32-bit offsets: lay out the part they can address,
    // ending on a character boundary.
    TextLayoutRequest bounded = request;
    std::size_t end = kMaxLayoutTextBytes;
    while (end > 0 && (static_cast<unsigned char>(request.text[end]) & 0xC0) == 0x80) --end;
    bounded.text = request.text.substr(0, end);
    glyph_layout_text(out, engine, bounded);
    return;
  }
  const BuiltinFont primary = primary_face(request.family, request.style, request.weight);
  bool single = !request.rich;
  for (const TextSpan& span : request.spans) {
    if (!single) break;
    single = !span.metrics && span.weight == request.weight && span.style == request.style &&
             span.family == family_of(primary);
  }
  // Right-to-left text needs bidi reordering, which only the rich path does;
  // without it mixed Arabic or Hebrew and digits would show in logical order.
  if (single && has_right_to_left(request.text)) single = false;
  if (single) {
    glyph_layout_single_face(out, engine, request, primary);
  } else {
    rich_layout_text(out, engine, request);
  }
}

}  // namespace qim::vantrel_glyph
