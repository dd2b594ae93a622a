#pragma once
// Shaping of one plain paragraph with a primary face and per-cluster fallback
// to the emoji face or the carried face of the character's script.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/shaped_glyph.h"

namespace qim::vantrel_glyph {

class GlyphEngine;

using ShapedGlyphs = std::shared_ptr<const ShapedGlyphList>;

/// Shaped glyphs of a paragraph, through the engine's paragraph cache (a hit
/// shares the list, no copy).
ShapedGlyphs shape_paragraph(GlyphEngine& engine, std::string_view paragraph, float font_size,
                             BuiltinFont primary, FontWeight weight);

/// Shapes `run` with one face; offsets come out relative to the paragraph.
std::vector<ShapedGlyph> shape_run_single_face(GlyphEngine& engine, BuiltinFont font, FontWeight weight,
                                               float font_size, std::string_view run, std::uint64_t run_offset);

/// A run of text that takes one face.
struct FaceRun {
  std::size_t start = 0;
  std::size_t end = 0;
  BuiltinFont font = BuiltinFont::SansRegular;
};

/// Splits text into clusters, picks each cluster's face and merges neighbours
/// with the same face. Shared with the rich layout.
std::vector<FaceRun> split_face_runs(const GlyphEngine& engine, std::string_view text, BuiltinFont primary);
/// The same with the text's grapheme cluster boundaries already known (0 to
/// text.size(), in order), so a caller that needs them too finds them once.
std::vector<FaceRun> split_face_runs(const GlyphEngine& engine, std::string_view text, BuiltinFont primary,
                                     std::span<const std::size_t> boundaries);
/// The same into `out`, reusing its storage.
void split_face_runs(const GlyphEngine& engine, std::string_view text, BuiltinFont primary,
                     std::span<const std::size_t> boundaries, std::vector<FaceRun>& out);

/// The carried face that serves `cp`'s script, if any.
std::optional<BuiltinFont> script_face_for(char32_t cp);

}  // namespace qim::vantrel_glyph
