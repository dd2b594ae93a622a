#pragma once
// The request most layout tests start from: 16 px text on 20 px lines.

#include <cmath>
#include <string_view>

#include "vantrelGlyph/text_layout_types.h"

namespace qim::vantrel_glyph::testing {

inline TextLayoutRequest plain(std::string_view text, float width = INFINITY, TextWrap wrap = TextWrap::None) {
  TextLayoutRequest r;
  r.text = text;
  r.max_width = width;
  r.max_height = INFINITY;
  r.font_size = 16;
  r.line_height = 20;
  r.wrap = wrap;
  return r;
}

}  // namespace qim::vantrel_glyph::testing
