#pragma once
// A carried face at the weight a run asks for. Faces with a weight axis need
// their own variation instance for shaping and metrics; static faces use the
// shared font as it is.

#include <hb.h>

#include "vantrelGlyph/engine_internal.h"

namespace qim::vantrel_glyph {

class WeightedFont {
 public:
  WeightedFont(FaceFile& face, FontWeight weight);
  ~WeightedFont();
  WeightedFont(const WeightedFont&) = delete;
  WeightedFont& operator=(const WeightedFont&) = delete;

  hb_font_t* get() const { return m_varied ? m_varied : m_shared; }

 private:
  hb_font_t* m_shared;
  hb_font_t* m_varied = nullptr;
};

/// Ascender and descender (descender below zero) in font units, as the font
/// declares them at `weight` (typo metrics when the font asks for them, with
/// variation deltas applied).
struct FontUnitExtents {
  hb_position_t ascender = 0;
  hb_position_t descender = 0;
};
FontUnitExtents font_unit_extents(FaceFile& face, FontWeight weight);

}  // namespace qim::vantrel_glyph
