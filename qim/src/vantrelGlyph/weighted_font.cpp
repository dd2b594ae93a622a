/*
 * Gives a face its weight instance, a HarfBuzz sub-font with the weight variation set, and reads
 * ascender and descender at that weight.
 */
#include "vantrelGlyph/weighted_font.h"

#include <hb-ot.h>

namespace qim::vantrel_glyph {

WeightedFont::WeightedFont(FaceFile& face, FontWeight weight) : m_shared(face.hb_font) {
  if (!face.has_wght) return;
  // The sub-font leaves the shared font untouched; setting the variation on the shared one would
  // change the weight for its other users.
  m_varied = hb_font_create_sub_font(face.hb_font);
  const hb_variation_t v{HB_TAG('w', 'g', 'h', 't'), float(weight_value(weight))};
  hb_font_set_variations(m_varied, &v, 1);
}

WeightedFont::~WeightedFont() {
  if (m_varied) hb_font_destroy(m_varied);
}

FontUnitExtents font_unit_extents(FaceFile& face, FontWeight weight) {
  const WeightedFont font(face, weight);
  // HarfBuzz follows USE_TYPO_METRICS and applies MVAR deltas at the location.
  FontUnitExtents e;
  hb_ot_metrics_get_position_with_fallback(font.get(), HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &e.ascender);
  hb_ot_metrics_get_position_with_fallback(font.get(), HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &e.descender);
  return e;
}

}  // namespace qim::vantrel_glyph
