/*
 * Picks a column count for colour swatches by trying candidates in rising order and keeping the
 * one with the highest score. One function knows just a width and may grow downwards, while the
 * other must fill a given width and height. Both derive the gap and the aimed-for swatch size from
 * breakpoints, score how full the grid is and how near its swatches come to that size, and return
 * a default grid with found false for zero swatches. They share no state, so equal inputs give
 * equal grids.
 */
#include "vantrel_widgets/vantrelColourPicker/swatch_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qim::vantrel_widgets::vantrel_colour_picker {

SwatchGrid colour_picker_metrics(std::uint32_t n, float width) {
  SwatchGrid best;
  if (n == 0) return best;
  const float w = std::max(width, 72.0f);
  const float gap = (n > 40 || w < 320.0f) ? 4.0f : w < 420.0f ? 5.0f : 6.0f;
  const float p = w < 180.0f ? 18.0f : w < 260.0f ? 20.0f : w < 360.0f ? 24.0f : 28.0f;
  // The search starts at c0, the columns needed if swatches were 2 px over the preferred size. For
  // 49 swatches in 300 px, gap 4 and p 24 give ceil(304 / 30) = 11. Clamping to n keeps at least
  // one candidate for the loop.
  const auto c0 = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::ceil((w + gap) / (gap + p + 2.0f))), 1, n);
  // The column count the score pulls towards. Its lower clamp is c0, so c0 has to be computed
  // first and be no greater than n.
  const auto ct = std::clamp<std::uint32_t>(static_cast<std::uint32_t>(std::ceil((w + gap) / (gap + p))), c0, n);
  float best_score = -INFINITY;
  for (std::uint32_t c = c0; c <= n; ++c) {
    const float cf = static_cast<float>(c);
    const float usable = w - (cf - 1.0f) * gap;
    if (usable <= 0.0f) continue;
    // Raising a swatch to 12 can make the row wider than w: 6 columns in 72 px leave 52 / 6 = 8.7,
    // and at 12 they need 92 px. The score therefore caps usage at 1.
    const float s = std::max(usable / cf, 12.0f);
    const std::uint32_t rows = (n + c - 1) / c;
    const std::uint32_t last = n - c * (rows - 1);
    const float fill = std::min(static_cast<float>(last) / cf, 1.0f);
    const float usage = ((cf - 1.0f) * gap + s * cf) / w;
    float penalty = 0.0f;
    // A lone swatch in the last row costs the most: 49 in 12 columns leaves 1 over and loses 18,
    // while 11 columns leave 5, a fill of 0.45, and lose about 0.8.
    if (rows > 1 && last == 1) penalty = 18.0f;
    else if (rows > 1 && fill < 0.5f) penalty = (0.5f - fill) * 18.0f;
    const float score = 14.0f * std::min(usage, 1.0f) + 4.0f * s - 3.0f * std::fabs(s - p) -
                        1.5f * std::fabs(cf - static_cast<float>(ct)) - 2.5f * static_cast<float>(rows) -
                        12.0f * std::max(s - (p + 2.0f), 0.0f) - penalty;
    if (score > best_score) {  // strictly: equal scores keep the fewer columns
      best_score = score;
      best = SwatchGrid{c, rows, s, gap, p, true};
    }
  }
  return best;
}

SwatchGrid colour_swatch_grid_fit(std::uint32_t n, float width, float height) {
  SwatchGrid best;
  if (n == 0) return best;
  const float smaller = std::min(width, height);
  const float target = smaller < 180.0f ? 18.0f : smaller < 260.0f ? 20.0f : smaller < 360.0f ? 24.0f : 28.0f;
  const float gap = (n > 40 || width < 320.0f) ? 4.0f : width < 420.0f ? 5.0f : 6.0f;
  float ideal_rows = std::min(std::floor((height + gap) / (gap + target)), static_cast<float>(n));
  // An area lower than one target swatch floors to zero rows, yet at least one row is needed.
  if (ideal_rows <= 0.0f) ideal_rows = 1.0f;
  float best_score = -std::numeric_limits<float>::infinity();
  for (std::uint32_t c = 1; c <= n; ++c) {
    const std::uint32_t r = (n + c - 1) / c;
    const float room_w = width - static_cast<float>(c - 1) * gap, room_h = height - static_cast<float>(r - 1) * gap;
    // Skips column counts whose gaps alone use up a side. If that rules out all of them, found
    // stays false even though n is not zero.
    if (room_w <= 0.0f || room_h <= 0.0f) continue;
    const float cell = std::min(room_w / static_cast<float>(c), room_h / static_cast<float>(r));
    const float fill_w = std::min((static_cast<float>(c - 1) * gap + static_cast<float>(c) * cell) / std::max(width, 1.0f), 1.0f);
    const float fill_h = std::min((static_cast<float>(r - 1) * gap + static_cast<float>(r) * cell) / std::max(height, 1.0f), 1.0f);
    // The 10 per px of cell outweighs the 2.5 per px for missing the target, so bigger cells still
    // gain when they are past it.
    const float score = 8.0f * fill_w + 3.0f * fill_h - 4.0f * std::fabs(static_cast<float>(r) - ideal_rows) -
                        2.5f * std::fabs(cell - target) + 10.0f * cell;
    if (score > best_score) {  // on a tie the fewer columns stay
      best_score = score;
      // The score used the unraised cell. After raising to 12, the returned grid can be larger
      // than the area.
      best = SwatchGrid{c, r, std::max(cell, 12.0f), gap, target, true};
    }
  }
  return best;
}

}  // namespace qim::vantrel_widgets::vantrel_colour_picker
