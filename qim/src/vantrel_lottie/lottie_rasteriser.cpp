/*
 * Prepares an rlottie animation from a document and draws single frames of it into bytes owned by
 * the caller. Unsupported features are refused before rlottie sees the text. The stored in point
 * translates document frame numbers into rlottie's own count, and each frame passes through a
 * temporary buffer of 32-bit words.
 */
#include "vantrel_lottie/lottie_rasteriser.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <rlottie.h>

#include "vantrel_lottie/lottie_document.h"

namespace qim::vantrel_lottie {

LottieRenderer::LottieRenderer(std::unique_ptr<rlottie::Animation> animation, double in_point)
    : m_animation(std::move(animation)), m_in_point(in_point) {}
// Defaulted here and not in the header, where rlottie::Animation is only declared: unique_ptr
// needs the complete type to destroy it.
LottieRenderer::LottieRenderer(LottieRenderer&&) noexcept = default;
LottieRenderer& LottieRenderer::operator=(LottieRenderer&&) noexcept = default;
LottieRenderer::~LottieRenderer() = default;

Result<LottieRenderer> LottieRenderer::prepare(std::string_view json, double in_point) {
  const auto issues = lottie_unsupported_features(json);
  if (!issues.empty()) return fail("unsupported features: " + lottie_issue_report(issues));
  // No resource path: only images embedded in the document can be resolved;
  // no cache, so a source owns its one preparation.
  auto animation = rlottie::Animation::loadFromData(std::string(json), std::string(), std::string(), false);
  if (!animation) return fail("the rasteriser could not read the document");
  return LottieRenderer(std::move(animation), in_point);
}

Result<void> LottieRenderer::render(std::int32_t frame, std::span<std::uint8_t> rgba, std::uint32_t width,
                                    std::uint32_t height) const {
  // The copy loop at the end writes four bytes per pixel with no further check, so the span must
  // match exactly.
  if (rgba.size() != std::size_t(width) * height * 4) return fail("canvas size does not match");
  // The rasteriser counts frames from the document's in point.
  const double relative = double(frame) - std::floor(m_in_point);
  // Written as a negation so that a NaN in point is refused too, before the conversion to an
  // unsigned frame number.
  if (!(relative >= 0)) return fail("frame before the in point");
  std::vector<std::uint32_t> argb;
  try {
    argb.assign(std::size_t(width) * height, 0u);
  } catch (const std::bad_alloc&) {
    return fail("cannot allocate a " + std::to_string(width) + "x" + std::to_string(height) + " canvas");
  }
  rlottie::Surface surface(argb.data(), width, height, std::size_t(width) * 4);
  // The false lets the drawing stretch to the canvas, whose sides may be rounded away from the
  // exact aspect.
  m_animation->renderSync(static_cast<std::size_t>(relative), surface, false);
  // Premultiplied ARGB32 words, BGRA bytes in memory here: swizzle to RGBA.
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const std::uint32_t p = argb[i];
    // The shifts work on the word's value: 0x80402010 is written as 40, 20, 10, 80 in hex.
    rgba[i * 4 + 0] = std::uint8_t(p >> 16);
    rgba[i * 4 + 1] = std::uint8_t(p >> 8);
    rgba[i * 4 + 2] = std::uint8_t(p);
    rgba[i * 4 + 3] = std::uint8_t(p >> 24);
  }
  return {};
}

}  // namespace qim::vantrel_lottie
