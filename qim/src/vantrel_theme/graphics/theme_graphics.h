#pragma once
// The theme's decorative vector graphics, rendered once at the size they are
// shown at (at most 384 pixels on the longer side).

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "vantrel_theme/theme.h"

namespace qim::vantrel_image {
struct RgbaImage;
}

namespace qim::vantrel_theme {

struct PreparedThemeGraphic {
  const vantrel_icon::IconSource* icon = nullptr;
  float width = 0.0f, height = 0.0f;  // logical px
  std::array<float, 4> placement{};
  std::uint64_t value = 0;
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  std::uint8_t kind = 0;
  std::array<std::uint8_t, 5> flags{};
};

/// Prepares each source in order; sources without a usable size, marked as no
/// graphic, or whose drawing fails (a warning is logged) are left out.
std::vector<PreparedThemeGraphic> prepare_theme_graphics(std::span<const ThemeGraphicSource> sources);

}  // namespace qim::vantrel_theme
