#pragma once
// Private to the glyph module: what a GlyphEngine holds. HarfBuzz and FreeType
// appear only here and in the module's own .cpp files.

#include <array>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <hb.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "vantrelGlyph/glyph_engine.h"
#include "vantrelGlyph/shaped_glyph.h"
#include "vantrelGlyph/shaped_pieces.h"

namespace qim::vantrel_glyph {

struct RichLayoutState;
struct EmojiSvgDocumentCache;
/// Defined beside the rich layout, which owns the state's contents.
struct RichLayoutStateDeleter {
  void operator()(RichLayoutState* state) const;
};

/// One carried font file (one face of it) at one static weight.
struct FaceFile {
  std::span<const std::uint8_t> data;
  unsigned index = 0;
  std::uint16_t weight = 400;
  hb_face_t* hb_face = nullptr;
  /// Immutable after creation, scaled in font units: safe to share for cmap,
  /// metrics and shaping without variations.
  hb_font_t* hb_font = nullptr;
  unsigned upem = 1000;
  bool has_wght = false;
  FT_Face ft_face = nullptr;  // created on first rasterisation
};

struct ParagraphCacheEntry {
  std::string text;
  std::shared_ptr<const ShapedGlyphList> glyphs;
  std::shared_ptr<const std::vector<ShapedPieceSpan>> pieces;
  float font_size = 0;
  BuiltinFont primary = BuiltinFont::SansRegular;
  FontWeight weight = FontWeight::Normal;
  std::uint64_t estimate = 0;
};

/// Shaped pieces of text (see shaped_pieces.h) by face, weight, size and
/// text, most recently used first; glyph offsets are relative to the piece.
struct PieceCache {
  struct Entry {
    std::string key;
    std::vector<ShapedGlyph> glyphs;
  };
  std::list<Entry> entries;
  std::unordered_map<std::string_view, std::list<Entry>::iterator> index;  // views into the entries' keys
  std::uint64_t bytes = 0;
};

struct RasterCache {
  std::unordered_map<VantrelGlyphRasterKey, std::shared_ptr<const GlyphRaster>> map;
  std::deque<VantrelGlyphRasterKey> insertion_queue;
  std::size_t entry_limit = 16384;
  std::uint64_t byte_limit = 67108864;
  GlyphRasterCacheStats stats;
};

struct GlyphEngine::Impl {
  Impl();
  ~Impl();

  std::vector<std::unique_ptr<FaceFile>> files;
  std::array<std::vector<FaceFile*>, kBuiltinFontCount> slots;

  /// The file of a slot whose weight is nearest `weight` (ties go heavier).
  FaceFile& face(BuiltinFont font, FontWeight weight) const;
  /// Glyph for `cp` in the slot's regular file, 0 when unmapped.
  std::uint32_t nominal_glyph(BuiltinFont font, char32_t cp) const;

  FT_Library ft_library = nullptr;
  RasterCache rasters;
  std::unique_ptr<EmojiSvgDocumentCache> svg_documents;

  std::mutex rich_mutex;
  std::unique_ptr<RichLayoutState, RichLayoutStateDeleter> rich;

  std::mutex paragraph_mutex;
  std::deque<ParagraphCacheEntry> paragraphs;
  std::uint64_t paragraph_bytes = 0;

  std::mutex piece_mutex;
  PieceCache pieces;
};

/// Saturating add for the engine's 64-bit counters.
inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

/// The language both layout paths shape every run with.
hb_language_t shaping_language();

/// The carried emoji font file, for recognising it in the SVG path.
std::span<const std::uint8_t> carried_emoji_font();

}  // namespace qim::vantrel_glyph
