/*
 * Builds the selected-range decoration and compares two of them. The first range_decoration_init
 * call runs build, which gets every drawing through theme_graphic; later calls return the same
 * object, so its address is stable and can be held as a pointer.
 */
#include "appthemes/pink_range_decoration.h"

#include <string_view>

#include "appthemes/theme_graphic.h"
#include "vantrel_icon/linear_colour.h"

namespace qim_app_shared::appthemes {
namespace {

// The six swatch colours, also the tints of the scattered drawings.
constexpr std::array<std::string_view, 6> kSwatches{"#D82C70", "#D05C05", "#A07800",
                                                    "#16834A", "#1976D2", "#8747CC"};

RangeDecoration build() {
  RangeDecoration d;
  d.counts = {1, 3, 5};
  for (std::size_t i = 0; i < d.particles.size(); ++i) {
    // A swatch that fails to parse falls back to opaque white instead of stopping the build.
    const auto tint = qim::vantrel_icon::colour_parse_linear_rgba(kSwatches[i]).value_or(std::array<float, 4>{1, 1, 1, 1});
    // Even places (0, 2, 4) get hearts and odd ones sparkles.
    d.particles[i] = theme_graphic(i % 2 == 0 ? "super-pink-range-heart" : "super-pink-range-sparkle", 6, 6,
                                   {0.5f, 0.5f}, tint, true);
  }
  d.main = theme_graphic("super-pink-range-star", 24, 24, {0.5f, 0.5f}, {1, 1, 1, 1}, true);
  d.factor = 0.7f;
  return d;
}

}  // namespace

const RangeDecoration& range_decoration_init() {
  static const RangeDecoration decoration = build();
  return decoration;
}

bool range_decoration_eq(const RangeDecoration* a, const RangeDecoration* b) {
  // With a null on either side, only two nulls are equal; past this line both can be dereferenced.
  if (!a || !b) return a == b;
  return *a == *b;
}

}  // namespace qim_app_shared::appthemes
