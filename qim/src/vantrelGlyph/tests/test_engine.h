#pragma once
// One engine for a whole test binary: parsing the carried faces is the slow part.

#include "vantrelGlyph/glyph_engine.h"

namespace qim::vantrel_glyph::testing {

inline GlyphEngine& shared_engine() {
  static auto engine = font_registry_load_builtin();
  return *engine;
}

}  // namespace qim::vantrel_glyph::testing
