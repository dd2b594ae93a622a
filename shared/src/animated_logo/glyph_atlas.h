#pragma once
// The logo's one texture: 115 small white glyph cells in the carried
// monospace face (symbols, digits, capitals, the brand word and its letters,
// the caption alphabet and the spark symbols), shelf-packed, with the layouts
// of the two captions and the brand letters' offsets.

#include <memory>

#include "vantrel_image/rgba_image.h"
#include "animated_logo/logo_records.h"

namespace qim_app_shared::animated_logo {

inline constexpr std::string_view kCaptionZero = "Built in C++";
inline constexpr std::string_view kCaptionOne = "Rendered with QIM";
inline constexpr std::size_t kAtlasGlyphs = 115;

struct BuiltAtlas {
  LogoGlyphAtlas atlas;
  std::shared_ptr<const qim::vantrel_image::RgbaImage> image;
  std::array<float, 5> brand_offsets{};
};

/// Builds the atlas for scale `s` (already clamped to 0.5..8).
BuiltAtlas logo_atlas_build(float s);

}  // namespace qim_app_shared::animated_logo
