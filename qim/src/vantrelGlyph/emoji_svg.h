#pragma once
// Colour emoji drawn from an OpenType SVG table, for glyphs the scaler's
// bitmap and layer sources do not draw. A build-time index names, per glyph,
// the byte ranges of its own element and of everything it refers to, so the
// 20 MB table is never parsed whole.

#include <cstdint>
#include <list>
#include <optional>
#include <span>
#include <unordered_map>

#include "vantrelGlyph/glyph_raster.h"

namespace qim::vantrel_glyph {

struct EmojiSvgRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;  // exclusive
};

struct EmojiSvgIndexEntry {
  std::uint16_t glyph = 0;
  std::uint32_t first_range = 0;
  std::uint32_t range_count = 0;  // the last range is the glyph's own element
};

struct EmojiSvgIndex {
  std::span<const EmojiSvgIndexEntry> entries;  // sorted by glyph
  std::span<const EmojiSvgRange> ranges;
};

/// The index generated from the carried emoji font (empty when that font has
/// no SVG table).
EmojiSvgIndex carried_emoji_svg_index();

/// A font file and its index.
struct EmojiSvgSource {
  std::span<const std::uint8_t> font;
  EmojiSvgIndex index;
};

/// Parsed documents per glyph, most recently used kept; absences are cached too.
struct EmojiSvgDocumentCache {
  EmojiSvgDocumentCache();
  ~EmojiSvgDocumentCache();
  EmojiSvgDocumentCache(const EmojiSvgDocumentCache&) = delete;
  EmojiSvgDocumentCache& operator=(const EmojiSvgDocumentCache&) = delete;

  struct Document;  // a parsed SVG document
  std::size_t capacity = 64;
  std::unordered_map<std::uint16_t, std::shared_ptr<Document>> documents;  // null: no usable document
  std::list<std::uint16_t> recency;  // least recently used first
  std::uint64_t document_lookups = 0;  // assemblies attempted (cache misses)
};

/// The assembled document text for `glyph`, or nothing when the index lacks
/// it or a range is out of bounds or not UTF-8.
std::optional<std::string> emoji_svg_document_text(const EmojiSvgSource& source, std::uint16_t glyph);

/// Draws `glyph` from `source` at `ppem` with a 2-pixel margin; nothing when
/// there is no document, the size is zero, the bitmap would be too large or
/// the SVG libraries cannot be opened.
std::optional<GlyphRaster> emoji_svg_rasterize_from(EmojiSvgDocumentCache& cache, const EmojiSvgSource& source,
                                                    std::uint16_t glyph, float ppem, std::uint16_t size_quarter_px);

/// The engine's form: the carried emoji font with its generated index.
std::optional<GlyphRaster> emoji_svg_rasterize(GlyphEngine& engine, std::uint16_t glyph, float ppem,
                                               std::uint16_t size_quarter_px);

}  // namespace qim::vantrel_glyph
