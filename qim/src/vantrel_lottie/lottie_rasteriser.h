#pragma once
// The vector rasteriser behind the Lottie frames: a document is prepared once
// (after our own check for what the rasteriser would skip) and then renders
// frames, numbered as in the document, into RGBA8 canvases premultiplied in
// encoded space.

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "base/error.h"

namespace rlottie {
class Animation;
}

namespace qim::vantrel_lottie {

class LottieRenderer {
 public:
  /// Fails with the report of every unsupported feature, or the rasteriser's refusal.
  static Result<LottieRenderer> prepare(std::string_view json, double in_point);

  LottieRenderer(LottieRenderer&&) noexcept;
  LottieRenderer& operator=(LottieRenderer&&) noexcept;
  ~LottieRenderer();

  /// Draws document frame `frame` over the whole canvas (width × height × 4 bytes, RGBA).
  Result<void> render(std::int32_t frame, std::span<std::uint8_t> rgba, std::uint32_t width,
                      std::uint32_t height) const;

 private:
  LottieRenderer(std::unique_ptr<rlottie::Animation> animation, double in_point);
  std::unique_ptr<rlottie::Animation> m_animation;
  double m_in_point = 0;
};

}  // namespace qim::vantrel_lottie
