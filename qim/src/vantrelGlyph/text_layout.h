#pragma once
// The text layout every caller uses: positioned glyphs grouped in lines.

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph {

class GlyphEngine;

/// Lays out `request` on `engine`. Plain requests take the single-face path;
/// requests with per-range attributes, the rich flag or right-to-left text take
/// the rich path (bidi, mixed sizes). Never fails.
void glyph_layout_text(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& request);

/// The single-face path with its primary face (called after the path choice).
void glyph_layout_single_face(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& request,
                              BuiltinFont primary);

/// The face plain text of this family, style and weight is set in.
BuiltinFont primary_face(FontFamily family, FontStyle style, FontWeight weight);

}  // namespace qim::vantrel_glyph
