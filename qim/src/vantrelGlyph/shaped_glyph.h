#pragma once
// One glyph out of the shaping engine, before line layout.

#include <cstdint>

#include "vantrelGlyph/builtin_font.h"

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

}  // namespace qim::vantrel_glyph
