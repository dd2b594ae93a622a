#pragma once
// The rich layout path: per-range sizes and styles, face fallback, bidi and
// line breaking over HarfBuzz and ICU. Shaped paragraphs are cached per
// engine so a change of width or wrap mode re-lays out without reshaping.

#include <cstdint>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph {

class GlyphEngine;

struct ShapedBufferCacheStats {
  std::uint64_t entries = 0;
  std::uint64_t estimated_bytes = 0;
};

/// Fills `out` by the rich path; takes the engine's rich layout lock throughout.
void rich_layout_text(TextLayout& out, GlyphEngine& engine, const TextLayoutRequest& request);

/// Size of the engine's shaped-buffer cache (for diagnostics and tests).
ShapedBufferCacheStats shaped_buffer_cache_stats(GlyphEngine& engine);

}  // namespace qim::vantrel_glyph
