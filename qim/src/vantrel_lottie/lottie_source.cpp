/*
 * Renders a Lottie document into complete frame sets, one per rounded size, and keeps finished
 * sets for reuse. A request is rounded to a key and looked up; on a miss the document is parsed,
 * prepared and drawn frame by frame. The mutex guards only the cache map and is not held during
 * rendering, so a slow render does not block requests for cached sizes. Metadata takes a separate
 * path and is read once, on first use.
 */
#include "vantrel_lottie/lottie_source.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "vantrel_image/pixel_ops.h"
#include "vantrel_lottie/lottie_document.h"
#include "vantrel_lottie/lottie_rasteriser.h"

namespace qim::vantrel_lottie {
namespace {

constexpr std::size_t kCacheSizes = 4;

// Converting a double outside the integer's range is undefined, so NaN and both limits are handled
// before the cast.
std::int32_t saturate_i32(double v) {
  if (std::isnan(v)) return 0;
  if (v <= double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (v >= double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return std::int32_t(v);
}

std::string quoted_name(std::string_view name) { return "'" + std::string(name) + "'"; }

}  // namespace

const std::shared_ptr<const vantrel_image::RgbaImage>& LottieFrames::frame_at(std::int32_t frame) const {
  const std::int32_t f = std::clamp(frame, first_frame, last_frame);
  // The subtraction is done in 64 bits because first_frame may be negative and the distance may
  // exceed 32 bits. Frames outside the range show the first or last picture.
  return frames[std::size_t(std::int64_t(f) - first_frame)];
}

std::uint16_t lottie_quantise_side(std::uint32_t side) {
  std::uint32_t v = std::min<std::uint32_t>(std::max<std::uint32_t>(side, 1), 65535);
  // Sides from 9 up go to the nearest multiple of 8, so 11 becomes 8 and 12 becomes 16, and nearby
  // sizes share one cache entry. 65535 would round to 65536, which the second limit brings back
  // into 16 bits.
  if (v >= 9) v = std::min<std::uint32_t>((v + 4) & ~7u, 65535);
  return std::uint16_t(v);
}

const std::variant<LottieMetadata, std::string>& LottieSource::metadata() const {
  // Runs once even when reading fails: the error text is stored in the variant and returned to
  // later callers as well.
  std::call_once(m_metadata_once, [this] {
    const auto doc = lottie_read_document(m_json);
    if (!doc) {
      m_metadata = doc.error().message;
      return;
    }
    LottieMetadata m;
    m.width = doc->width >= 1 ? std::uint32_t(std::min(doc->width, 4294967295.0)) : 1u;
    m.height = doc->height >= 1 ? std::uint32_t(std::min(doc->height, 4294967295.0)) : 1u;
    m.frame_rate = std::max(float(doc->frame_rate), 1.0f);
    m.in_point = float(doc->in_point);
    m.out_point = float(doc->out_point);
    m_metadata = m;
  });
  return m_metadata;
}

std::size_t LottieSource::cached_sizes() const {
  std::lock_guard lock(m_cache_mutex);
  return m_cache.size();
}

Result<std::shared_ptr<const LottieFrames>> LottieSource::frames_for_size(std::uint32_t width,
                                                                            std::uint32_t height) const {
  const Key key{lottie_quantise_side(width), lottie_quantise_side(height)};
  {
    std::lock_guard lock(m_cache_mutex);
    if (auto it = m_cache.find(key); it != m_cache.end()) return it->second;
  }
  auto made = render_set(key);
  // A failure is not cached, so the next request for this size tries again.
  if (!made) return made;
  std::lock_guard lock(m_cache_mutex);
  // A fifth size empties the whole map; sets still in use live on through their shared pointers.
  // The key is checked again because another thread may have added it during the render, and then
  // nothing needs to go.
  if (m_cache.size() >= kCacheSizes && !m_cache.contains(key)) m_cache.clear();
  // If two threads rendered the same key, emplace keeps the first set and both callers receive
  // that one.
  auto [it, inserted] = m_cache.emplace(key, *made);
  return it->second;
}

Result<std::shared_ptr<const LottieFrames>> LottieSource::render_set(Key key) const {
  const auto doc = lottie_read_document(m_json);
  if (!doc) return fail("failed to parse Lottie " + quoted_name(m_name) + " JSON: " + doc.error().message);
  auto renderer = LottieRenderer::prepare(m_json, doc->in_point);
  if (!renderer) return fail("failed to prepare Lottie " + quoted_name(m_name) + ": " + renderer.error().message);

  const float dw = std::max(float(doc->width), 1.0f), dh = std::max(float(doc->height), 1.0f);
  const float qw = key.first, qh = key.second;
  float fit = std::min(qw / dw, qh / dh);
  if (std::isnan(fit)) fit = qw / dw;
  // Keeps the longer side at one pixel or more; a 200x100 document in a 96x96 box gets 0.48, far
  // above this floor.
  float s = std::max(fit, 1.0f / std::max(dw, dh));

  const std::int32_t first = saturate_i32(std::floor(doc->in_point));
  // The out point is exclusive: 0 to 60 gives frames 0..59, and 0.5 to 10.2 gives 0..10. An out
  // point at or before the in point still leaves one frame, so frame_at has something to return.
  const std::int32_t last = std::max(saturate_i32(double(saturate_i32(std::ceil(doc->out_point))) - 1), first);
  const std::uint64_t count = std::uint64_t(std::int64_t(last) - first + 1);

  auto canvas_side = [&](double side, float scale) {
    return std::uint32_t(std::max(std::ceil(float(side) * scale), 1.0f));
  };
  // A frame set is bounded: when every frame at this size would not fit, the
  // frames are rendered smaller with the aspect kept.
  for (int tries = 0; tries < 64; ++tries) {
    const std::uint64_t bytes = count * canvas_side(doc->width, s) * canvas_side(doc->height, s) * 4ull;
    if (bytes <= kLottieFrameSetBytes) break;
    // Bytes grow with the square of the scale, hence the root: at four times the limit the scale
    // roughly halves. Sides are rounded up, so one step may still land over the limit; the 0.999
    // and the repeat deal with that.
    s *= float(std::sqrt(double(kLottieFrameSetBytes) / double(bytes))) * 0.999f;
  }
  const std::uint32_t cw = canvas_side(doc->width, s), ch = canvas_side(doc->height, s);

  auto set = std::make_shared<LottieFrames>();
  set->frame_rate = std::max(float(doc->frame_rate), 1.0f);
  set->in_point = float(doc->in_point);
  set->out_point = float(doc->out_point);
  set->first_frame = first;
  set->last_frame = last;
  // The reservation is capped at 65536 entries so that a huge frame range does not claim memory up
  // front; the vector grows past that if needed.
  set->frames.reserve(std::size_t(std::min<std::uint64_t>(count, 1u << 16)));
  // A 64-bit counter can step past the largest 32-bit frame number, so the loop ends even when
  // last is that number.
  for (std::int64_t f = first; f <= last; ++f) {
    std::vector<std::uint8_t> pixels;
    try {
      pixels.assign(std::size_t(cw) * ch * 4, 0);
    } catch (const std::bad_alloc&) {
      return fail("failed to render Lottie " + quoted_name(m_name) + " frame " + std::to_string(f) +
                  ": cannot allocate a " + std::to_string(cw) + "x" + std::to_string(ch) + " canvas");
    }
    const float frame = float(f);
    // Frames outside the document's own range stay transparent: with an in point of 0.5, frame 0
    // belongs to the set but is left blank.
    if (float(doc->in_point) <= frame && frame < float(doc->out_point)) {
      auto drawn = renderer->render(std::int32_t(f), pixels, cw, ch);
      if (!drawn)
        return fail("failed to render Lottie " + quoted_name(m_name) + " frame " + std::to_string(f) + ": " +
                    drawn.error().message);
      // The renderer delivers colours premultiplied in encoded space, so they are converted in
      // place before the image takes over the buffer.
      vantrel_image::rgba8_linearize_premultiplied(pixels);
    }
    auto image = vantrel_image::image_rgba8_new(cw, ch, false, std::move(pixels));
    if (!image) return tl::unexpected(image.error());
    set->frames.push_back(std::make_shared<const vantrel_image::RgbaImage>(std::move(*image)));
  }
  set->frame_size = {cw, ch};
  return std::shared_ptr<const LottieFrames>(std::move(set));
}

}  // namespace qim::vantrel_lottie
