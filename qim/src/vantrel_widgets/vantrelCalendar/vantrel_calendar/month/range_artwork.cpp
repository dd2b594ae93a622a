/*
 * Renders icons to oversampled images, directly for the handle and through a cursor for the
 * sprites, and keeps them in a cache that is rebuilt when the artwork's contents change.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/range_artwork.h"

#include <algorithm>
#include <cmath>

#include "vantrel_icon/icon_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {

namespace {

constexpr float kOversample = 4.0f;

bool usable_size(float v) { return std::isnormal(v) && v > 0; }

}  // namespace

std::optional<PreparedArtworkImage> prepare_artwork_image(const ArtworkIcon& icon, float limit_px) {
  if (!icon.icon) return std::nullopt;
  // A NaN size passes through std::min unchanged and fails the test below. The sides are capped
  // separately: 40 by 20 with a limit of 28 becomes 28 by 20, rendered at 112 by 80 pixels.
  const float w = std::min(icon.width, limit_px), h = std::min(icon.height, limit_px);
  if (!usable_size(w) || !usable_size(h)) return std::nullopt;
  const auto pw = static_cast<std::uint32_t>(std::ceil(w * kOversample));
  const auto ph = static_cast<std::uint32_t>(std::ceil(h * kOversample));
  auto image = vantrel_icon::icon_prepare_image(*icon.icon, vantrel_icon::icon_size(pw, ph));
  if (!image) return std::nullopt;
  return PreparedArtworkImage{std::move(*image), {w, h}, icon.tint, false};
}

std::optional<PreparedArtworkImage> range_artwork_sprites_next(RangeArtworkSpriteCursor& cursor) {
  if (!cursor.artwork) return std::nullopt;
  const auto& sprites = cursor.artwork->sprites;
  const auto& pulses = cursor.artwork->pulse_indices;
  while (cursor.index < sprites.size()) {
    // Advancing before the attempt keeps a failing sprite from being tried again. The index counts
    // the artwork's own list: if sprite 1 of three fails, sprite 2 comes out second yet still
    // matches pulse index 2.
    const std::size_t i = cursor.index++;
    auto prepared = prepare_artwork_image(sprites[i], kSpriteArtworkLimitPx);
    if (!prepared) continue;
    prepared->pulse = std::find(pulses.begin(), pulses.end(), i) != pulses.end();
    return prepared;
  }
  return std::nullopt;
}

void update_range_artwork_cache(RangeArtworkCache& cache, const std::shared_ptr<const RangeArtwork>& artwork) {
  // Compares contents, not pointers, so an equal artwork in a new allocation keeps the images
  // already prepared.
  if (artwork && cache.artwork && *artwork == *cache.artwork) return;
  cache = RangeArtworkCache{};
  if (!artwork) return;
  cache.artwork = artwork;
  cache.handle = prepare_artwork_image(artwork->handle, kHandleArtworkLimitPx);
  RangeArtworkSpriteCursor cursor{artwork.get()};
  while (auto sprite = range_artwork_sprites_next(cursor)) cache.sprites.push_back(std::move(*sprite));
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
