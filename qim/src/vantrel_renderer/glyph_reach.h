#pragma once
// Whether a laid-out glyph may put ink into the pixel columns of its run's
// box: the quick test before its raster is looked up, which the raster's own
// bounds then settle. A glyph's ink is not bounded by its pen and advance: a
// vowel sign or a nasal mark has no advance and is drawn over the letter
// before it, left of its pen, so a label whose last cluster ends at the
// box's right edge puts its pen for those marks on that edge.

#include <algorithm>

namespace qim::vantrel_renderer {

/// `pen_x` the glyph's pen (pixels), `advance` and `font_px` its advance and
/// size, [x0, x1) the run's columns.
inline bool glyph_may_reach_columns(float pen_x, float advance, float font_px, float x0, float x1) {
  // Ink reaches at most an em before the pen and an em (or its advance) past it.
  const float em = std::max(font_px, 1.0f);
  return pen_x + std::max(advance, em) > x0 && pen_x - em < x1;
}

}  // namespace qim::vantrel_renderer
