#pragma once
// A Lottie animation carried in the program, with its metadata read once and
// a small cache of whole frame sets by pixel size: the first request of a size
// renders every frame, later requests are a lookup.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/error.h"
#include "vantrel_image/rgba_image.h"

namespace qim::vantrel_lottie {

struct LottieMetadata {
  std::uint32_t width = 1;
  std::uint32_t height = 1;
  float frame_rate = 1.0f;
  float in_point = 0.0f;
  float out_point = 0.0f;
};

struct LottieFrames {
  std::vector<std::shared_ptr<const vantrel_image::RgbaImage>> frames;
  std::pair<std::uint32_t, std::uint32_t> frame_size{};
  float frame_rate = 1.0f;
  float in_point = 0.0f;
  float out_point = 0.0f;
  std::int32_t first_frame = 0;
  std::int32_t last_frame = 0;

  /// The image of `frame` clamped into [first_frame, last_frame].
  const std::shared_ptr<const vantrel_image::RgbaImage>& frame_at(std::int32_t frame) const;
};

/// Cache key of a requested size: one side alone. 0 → 1, above 65535 → 65535,
/// 9 and more to the nearest multiple of 8 (halves up); 1 to 8 unchanged.
std::uint16_t lottie_quantise_side(std::uint32_t side);

/// The most bytes one frame set may hold; larger sets are rendered smaller
/// (aspect kept) and scaled up by the image primitive that draws them.
inline constexpr std::uint64_t kLottieFrameSetBytes = 64ull << 20;

class LottieSource {
 public:
  LottieSource(std::string_view name, std::string_view json) : m_name(name), m_json(json) {}
  LottieSource(const LottieSource&) = delete;
  LottieSource& operator=(const LottieSource&) = delete;

  std::string_view name() const { return m_name; }
  std::string_view json() const { return m_json; }
  /// Read on the first call; a failure is kept as its text for the process's life.
  const std::variant<LottieMetadata, std::string>& metadata() const;
  /// The frame set for a pixel size (quantised), rendered on a miss.
  Result<std::shared_ptr<const LottieFrames>> frames_for_size(std::uint32_t width, std::uint32_t height) const;
  /// Sizes held now (for diagnostics and tests).
  std::size_t cached_sizes() const;

 private:
  using Key = std::pair<std::uint16_t, std::uint16_t>;
  Result<std::shared_ptr<const LottieFrames>> render_set(Key key) const;

  std::string m_name;
  std::string m_json;
  mutable std::once_flag m_metadata_once;
  mutable std::variant<LottieMetadata, std::string> m_metadata;
  mutable std::mutex m_cache_mutex;
  mutable std::map<Key, std::shared_ptr<const LottieFrames>> m_cache;
};

/// The carried glowing star: 1024 × 1024, 60 frames per second, frames 0 to 106.
const LottieSource& star_lottie();

}  // namespace qim::vantrel_lottie
