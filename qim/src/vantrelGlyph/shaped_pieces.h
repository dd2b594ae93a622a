#pragma once
// A run of one face is shaped piece by piece, each piece kept in the engine's
// piece cache: editing a long paragraph then reshapes only the pieces the edit
// touched, not the whole paragraph. A piece is a word with the spaces after
// it; a piece longer than kMaxPieceBytes is cut at the last grapheme cluster
// boundary within that length. A cut depends only on the text up to the
// character after its limit, so typing at the end moves no cut but the last.

#include <cstddef>
#include <string_view>
#include <vector>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/shaped_glyph.h"

namespace qim::vantrel_glyph {

class GlyphEngine;

inline constexpr std::size_t kMaxPieceBytes = 64;

/// The end offsets of the pieces of text[start, end), in order; the last is `end`.
std::vector<std::size_t> shaping_piece_ends(std::string_view text, std::size_t start, std::size_t end);

/// Appends the shaped glyphs of text[start, end) in `font` to `out`, offsets
/// relative to `text`; pieces the cache holds are not shaped again.
void shape_run_in_pieces(GlyphEngine& engine, BuiltinFont font, FontWeight weight, float font_size,
                         std::string_view text, std::size_t start, std::size_t end, std::vector<ShapedGlyph>& out);

}  // namespace qim::vantrel_glyph
