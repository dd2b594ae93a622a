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

/// One shaped piece of a paragraph: where it ends, where its glyphs end in
/// the paragraph's glyph list, and its face.
struct ShapedPieceSpan {
  std::size_t end = 0;
  std::size_t glyph_end = 0;
  BuiltinFont font = BuiltinFont::SansRegular;
  std::size_t run_end = 0;  // where the run of one face it was cut from ends
};

/// A paragraph shaped before, whose pieces are taken over where the new
/// paragraph has the same piece with the same text: typing anywhere in a
/// long paragraph then copies its earlier glyphs before and after the edit
/// instead of looking each piece up. `next` walks the pieces as the new
/// paragraph is shaped. Whole stretches of pieces far enough from the edit
/// are taken over at once, their cuts unread: those cuts depend only on the
/// text both paragraphs share there.
struct EarlierShaping {
  const ShapedGlyphList* glyphs = nullptr;
  const std::vector<ShapedPieceSpan>* pieces = nullptr;
  std::size_t common = 0;  // bytes both paragraphs begin with
  /// Bytes both end with, after the common beginning of each; the earlier
  /// paragraph's are `moved` bytes later in the new one (modulo 2^64: an edit
  /// that removed text moves them back).
  std::size_t common_end = 0;
  std::size_t moved = 0;
  std::size_t size = 0;  // the new paragraph's
  std::size_t next = 0;
};

/// The end offsets of the pieces of text[start, end), in order; the last is `end`.
std::vector<std::size_t> shaping_piece_ends(std::string_view text, std::size_t start, std::size_t end);

/// Appends the shaped glyphs of text[start, end) in `font` to `out`, offsets
/// relative to `text`, and each piece to `spans`; pieces `earlier` or the
/// cache holds are not shaped again.
void shape_run_in_pieces(GlyphEngine& engine, BuiltinFont font, FontWeight weight, float font_size,
                         std::string_view text, std::size_t start, std::size_t end, ShapedGlyphList& out,
                         std::vector<ShapedPieceSpan>& spans, EarlierShaping* earlier);

}  // namespace qim::vantrel_glyph
