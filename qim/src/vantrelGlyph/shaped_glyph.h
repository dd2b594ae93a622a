#pragma once
// One glyph out of the shaping engine, before line layout.

#include <cstdint>
#include <vector>

#include "vantrelGlyph/builtin_font.h"
#include "vantrelGlyph/recycling_allocator.h"

namespace qim::vantrel_glyph {

struct ShapedGlyph {
  std::uint64_t text_offset = 0;  // cluster, relative to the paragraph
  std::uint32_t glyph_id = 0;
  float advance = 0;
  float offset_x = 0;
  float offset_y = 0;
  BuiltinFont font = BuiltinFont::SansRegular;
  bool right_to_left = false;
};

/// A paragraph's shaped glyphs. A long paragraph edited at every key is
/// shaped into a new list each time, so its storage comes from the thread's
/// free list of large blocks, already touched, rather than fresh pages.
using ShapedGlyphList = std::vector<ShapedGlyph, RecyclingAllocator<ShapedGlyph>>;

}  // namespace qim::vantrel_glyph
