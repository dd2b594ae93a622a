/*
 * Maps the state number of a day to palette colours, blending two of them by day_fraction for a
 * partial day.
 */
#include "wellbeing/widgets/progress_grid/day_state.h"

#include <algorithm>
#include <cmath>

namespace qim::vantrel_widgets::wellbeing::progress_grid {
namespace {

// k counts from 1; a k of 0 would wrap to a huge index.
const Rgba& colour(const WellbeingColours& c, int k) { return c[static_cast<std::size_t>(k - 1)]; }

}  // namespace

float day_fraction(const DayCell& day) {
  // Tested before the clamp, because a NaN would pass through it unchanged.
  if (!day.fraction || !std::isfinite(*day.fraction)) return 1.0f;
  return static_cast<float>(std::clamp(*day.fraction, 0.0, 1.0));
}

StateColours day_state_colours(const DayCell& day, const WellbeingColours& c) {
  switch (day.state) {
    case 3: return {colour(c, 1), colour(c, 1)};
    case 5: return {colour(c, 2), colour(c, 2)};
    case 4: {
      const float f = day_fraction(day);
      const Rgba& from = colour(c, 4);
      const Rgba& to = colour(c, 3);
      Rgba blend{0, 0, 0, 1};
      // At a fraction of 0.25 a channel running from 0.2 to 0.6 becomes 0.3. Alpha is not blended
      // and stays 1.
      for (int i = 0; i < 3; ++i) blend[i] = from[i] + f * (to[i] - from[i]);
      return {blend, blend};
    }
    case 6: return {colour(c, 5), colour(c, 5)};
    case 1: case 7: return {colour(c, 7), colour(c, 6)};
    case 0: case 2: return {colour(c, 6), colour(c, 8)};
    // Also takes any state above 7.
    default: return {colour(c, 6), colour(c, 1)};
  }
}

Rgba day_bar_colour(std::uint8_t state, const WellbeingColours& c) {
  switch (state) {
    case 3: return colour(c, 1);
    case 5: return colour(c, 2);
    case 4: return colour(c, 3);
    case 6: return colour(c, 5);
    case 1: case 7: return colour(c, 7);
    default: return colour(c, 6);
  }
}

}  // namespace qim::vantrel_widgets::wellbeing::progress_grid
