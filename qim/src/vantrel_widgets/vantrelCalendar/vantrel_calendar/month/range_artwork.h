#pragma once
// Drawings that may replace the plain dots of a range selection: an icon for
// the two drag handles, which spins, and a row of small sprites that take the
// dots' places, some of them pulsing. Their images are rendered once per
// artwork at four times their size and kept with the view state.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace qim::vantrel_icon {
class IconSource;  // lives for the whole run; referenced, never owned
}
namespace qim::vantrel_image {
struct RgbaImage;
}

namespace qim::vantrel_widgets::vantrel_calendar {

struct ArtworkIcon {
  const vantrel_icon::IconSource* icon = nullptr;
  float width = 0, height = 0;  // logical px
  std::array<float, 4> tint{1, 1, 1, 1};
  bool operator==(const ArtworkIcon&) const = default;
};

/// Exact comparison: a NaN anywhere makes two artworks unequal.
struct RangeArtwork {
  ArtworkIcon handle;
  float spin_rate = 0;  // radians per second
  std::vector<ArtworkIcon> sprites;
  std::vector<std::uint32_t> pulse_indices;  // sprites that pulse
  bool operator==(const RangeArtwork&) const = default;
};

struct PreparedArtworkImage {
  std::shared_ptr<const vantrel_image::RgbaImage> image;
  std::array<float, 2> size{};  // logical px
  std::array<float, 4> tint{};
  bool pulse = false;
};

/// The images prepared from one artwork.
struct RangeArtworkCache {
  std::shared_ptr<const RangeArtwork> artwork;
  std::optional<PreparedArtworkImage> handle;
  std::vector<PreparedArtworkImage> sprites;
};

/// The largest handle and sprite sizes (logical px).
inline constexpr float kHandleArtworkLimitPx = 28.0f;
inline constexpr float kSpriteArtworkLimitPx = 7.0f;

/// `icon` rendered at four times its size, each side capped at `limit_px`;
/// nothing when a size is not a positive normal number or the icon fails.
std::optional<PreparedArtworkImage> prepare_artwork_image(const ArtworkIcon& icon, float limit_px);

/// Walks an artwork's sprites in order.
struct RangeArtworkSpriteCursor {
  const RangeArtwork* artwork = nullptr;
  std::size_t index = 0;
};

/// The next sprite that could be prepared, marked when its index pulses;
/// sprites of invalid size or whose icon fails are passed over. Nothing at the end.
std::optional<PreparedArtworkImage> range_artwork_sprites_next(RangeArtworkSpriteCursor& cursor);

/// Re-prepares the cache when `artwork` differs from the one it holds (or
/// either is absent); without an artwork the cache is emptied.
void update_range_artwork_cache(RangeArtworkCache& cache, const std::shared_ptr<const RangeArtwork>& artwork);

}  // namespace qim::vantrel_widgets::vantrel_calendar
