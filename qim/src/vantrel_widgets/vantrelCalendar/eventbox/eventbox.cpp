/*
 * Draws event boxes into a display list, either as a plain rounded rectangle or, when an end runs
 * on into another week, as a tinted mask image. The box is first measured in device pixels and
 * shortened by its notches; the rounded pixel sizes and the two end flags then form the key of a
 * mask. Masks are looked up in a cache behind a mutex and rasterised on a miss. They are white, so
 * the colour is applied as a tint and plays no part in the key.
 */
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "vantrel_image/rgba_image.h"
#include "vantrel_widgets/painting/painters.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox_raster.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using vantrel_image::RgbaImage;

constexpr std::size_t kMaxMasks = 256;
constexpr float kCornerRadius = 3.0f;  // logical px

struct KeyHash {
  std::size_t operator()(const EventBoxMaskKey& k) const {
    // The four 16-bit fields fill the 64 bits without overlapping; the two flags have no room left
    // there and are mixed into the hash afterwards.
    const std::uint64_t packed = std::uint64_t{k.width} | std::uint64_t{k.height} << 16 |
                                 std::uint64_t{k.notch} << 32 | std::uint64_t{k.radius} << 48;
    return std::hash<std::uint64_t>{}(packed) ^ (std::size_t{k.continues_before} << 1) ^ std::size_t{k.continues_after};
  }
};

struct MaskCache {
  std::mutex mutex;
  std::unordered_map<EventBoxMaskKey, std::shared_ptr<const RgbaImage>, KeyHash> masks;
};

MaskCache& mask_cache() {
  static MaskCache cache;
  return cache;
}

// Clamps before the cast, because converting a float outside the range of the integer type is
// undefined behaviour.
std::uint16_t pixel_count(float px) {
  return static_cast<std::uint16_t>(std::clamp(std::round(px), 0.0f, 65535.0f));
}

/// Long boxes render only their two ends and fill the middle with full
/// coverage, so the cost does not grow with the width.
std::shared_ptr<const RgbaImage> rasterise_mask(const EventBoxMaskKey& key) {
  const std::uint32_t w = std::max<std::uint32_t>(key.width, 1), h = std::max<std::uint32_t>(key.height, 1);
  const OutlinePath outline = event_box_outline(key);
  std::vector<std::uint8_t> pixels;
  const std::uint32_t reach = std::uint32_t{key.notch} + key.radius + h;
  // The two ends may not overlap: two caps take reach * 4 + 4 columns, exactly what is compared
  // with the width. For 400 × 16 with notch 8 and radius 3, reach is 27 and a cap 56 columns, so
  // 112 columns are rendered and 288 filled.
  if (reach * 4 + 4 < w) {
    const std::uint32_t cap = reach * 2 + 2;
    const std::vector<std::uint8_t> left = rasterise_outline_strip(outline, cap, h, 0);
    const std::vector<std::uint8_t> right = rasterise_outline_strip(outline, cap, h, w - cap);
    if (left.empty() || right.empty()) return nullptr;  // no rasteriser; it said why
    // 255 in all four channels is white at full coverage. That is right for the middle because the
    // outline there runs straight along the top and bottom edges.
    pixels.assign(static_cast<std::size_t>(w) * h * 4, 255);
    for (std::uint32_t y = 0; y < h; ++y) {
      std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * w * 4;
      std::memcpy(row, left.data() + static_cast<std::size_t>(y) * cap * 4, cap * 4);
      std::memcpy(row + static_cast<std::size_t>(w - cap) * 4, right.data() + static_cast<std::size_t>(y) * cap * 4,
                  cap * 4);
    }
  } else {
    pixels = rasterise_outline_strip(outline, w, h, 0);
  }
  auto image = vantrel_image::image_rgba8_new(w, h, true, std::move(pixels));
  if (!image) return nullptr;
  return std::make_shared<const RgbaImage>(std::move(*image));
}

std::shared_ptr<const RgbaImage> event_box_mask(const EventBoxMaskKey& key) {
  MaskCache& cache = mask_cache();
  {
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.masks.find(key); it != cache.masks.end()) return it->second;
  }
  // Rasterised unlocked: two painters may both rasterise one key, and the later
  // insertion wins, which is harmless.
  std::shared_ptr<const RgbaImage> mask = rasterise_mask(key);
  // A failure is not stored, so the next request for this key tries again.
  if (!mask) return nullptr;
  std::lock_guard lock(cache.mutex);
  // The cache is dropped whole before the insertion, so it never holds more than 256 masks. Masks
  // handed out earlier live on through their shared pointers.
  if (cache.masks.size() >= kMaxMasks) cache.masks.clear();
  cache.masks[key] = mask;
  return mask;
}

}  // namespace

std::size_t event_box_mask_cache_size() {
  MaskCache& cache = mask_cache();
  std::lock_guard lock(cache.mutex);
  return cache.masks.size();
}

float event_box_notch_px(float lane_height, float box_px, float scale) {
  // Half a lane in device px, at least 2 logical px, but no more than 40% of the box, so two
  // notches still leave a fifth of it for the label. With a lane of 16 at scale 1, a box of 100 px
  // gets 8 and one of 10 px gets 4.
  return std::min(std::max(std::round(0.5f * lane_height * scale), 2.0f * scale), 0.4f * box_px);
}

Rect rasterise_event_box(DisplayList& list, const Rect& box, bool continues_before, bool continues_after,
                         float lane_height, const LayoutContext& viewport, const std::array<float, 3>& colour) {
  // The window spans 2 units each way, so a width of 0.2 in a window of 1000 px is 100 px. The
  // lower bound of 1 keeps the divisions below from dividing by zero.
  const float vw = std::max(viewport.width, 1.0f), vh = std::max(viewport.height, 1.0f);
  const float box_px = box.width * vw / 2.0f, box_height_px = box.height * vh / 2.0f;
  const float end_notch = event_box_notch_px(lane_height, box_px, viewport.scale);
  const float left_px = continues_before ? end_notch : 0.0f, right_px = continues_after ? end_notch : 0.0f;
  const float left = box.min_x() + left_px / vw * 2.0f, right = box.max_x() - right_px / vw * 2.0f;
  const Rect inner{(left + right) / 2.0f, box.y, right - left, box.height};
  // Written as negated comparisons so that a NaN size also returns here, before anything is drawn.
  if (!(inner.width > 0.0f) || !(inner.height > 0.0f)) return inner;

  const Rgba fill{colour[0], colour[1], colour[2], 1.0f};
  if (!continues_before && !continues_after) {
    paint_rounded_rect(list, box, viewport, {kCornerRadius, kCornerRadius, kCornerRadius, kCornerRadius}, fill,
                       Rgba{}, 0.0f, {});
    return inner;
  }
  // The radius is scaled here because the mask is made in device px, while paint_rounded_rect
  // above takes logical px. Both ends use the same notch width, so the larger value is the notch
  // of whichever end continues.
  const EventBoxMaskKey key{
      .width = std::max<std::uint16_t>(pixel_count(box_px), 1),
      .height = std::max<std::uint16_t>(pixel_count(box_height_px), 1),
      .notch = pixel_count(std::max(left_px, right_px)),
      .radius = pixel_count(kCornerRadius * viewport.scale),
      .continues_before = continues_before,
      .continues_after = continues_after,
  };
  ImagePrimitive image;
  // The image covers the full box, notches included; `inner` is for the label. Without a mask
  // nothing is drawn, but the caller still gets its label area.
  image.rect = box;
  image.tint = fill;
  image.image = event_box_mask(key);
  if (image.image) list.images.push_back(std::move(image));
  return inner;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar
