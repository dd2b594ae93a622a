/*
 * Turns theme graphic sources into raster images, keeping their order. A source is checked for its
 * own numbers, then for the drawing's intrinsic size, then for its kind, and the first failed
 * check skips it silently. What remains is scaled by its longer side and rasterised; a failure
 * there is logged and the loop goes on with the next source.
 */
#include "vantrel_theme/graphics/theme_graphics.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "base/log.h"
#include "vantrel_icon/icon_intrinsic_size.h"
#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_theme {
namespace {

constexpr float kMaxRasterSide = 384.0f;
constexpr std::uint8_t kNoGraphic = 2;

bool finite_positive(float v) { return std::isfinite(v) && v > 0.0f; }

}  // namespace

std::vector<PreparedThemeGraphic> prepare_theme_graphics(std::span<const ThemeGraphicSource> sources) {
  std::vector<PreparedThemeGraphic> out;
  for (const ThemeGraphicSource& s : sources) {
    if (!s.icon || !finite_positive(s.width) || !finite_positive(s.height)) continue;
    if (!std::all_of(s.placement.begin(), s.placement.end(), [](float v) { return std::isfinite(v); })) continue;
    const auto own = vantrel_icon::icon_intrinsic_size(*s.icon);
    if (!own || !finite_positive((*own)[0]) || !finite_positive((*own)[1])) continue;
    if (s.kind == kNoGraphic) continue;
    // Longer side is divided by longer side, so the drawing keeps its own proportions whatever the
    // shown box is: 40 by 20 shown at 30 by 10 gives 60 / 40 = 1.5.
    const float f = std::min(2.0f * std::max(s.width, s.height), kMaxRasterSide) / std::max((*own)[0], (*own)[1]);
    // A very thin drawing could round to 0 pixels, hence the floor of 1: 1000 by 1 at a factor of
    // 0.02 becomes 20 by 1.
    const auto w = static_cast<std::uint32_t>(std::max(1.0f, std::round((*own)[0] * f)));
    const auto h = static_cast<std::uint32_t>(std::max(1.0f, std::round((*own)[1] * f)));
    auto image = vantrel_icon::icon_prepare_image(*s.icon, vantrel_icon::icon_size(w, h));
    if (!image) {
      log::warn("qim::vantrel_theme::graphics", "Unable to prepare theme graphic '" + std::string(s.icon->name()) +
                                                    "': " + image.error().message);
      continue;
    }
    // Width and height stay the shown logical size; the pixel size is found in the image.
    out.push_back(PreparedThemeGraphic{s.icon, s.width, s.height, s.placement, s.value, std::move(*image), s.kind,
                                       s.flags});
  }
  return out;
}

}  // namespace qim::vantrel_theme
