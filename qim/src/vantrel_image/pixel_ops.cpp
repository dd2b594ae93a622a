/*
 * Converts RGBA8 pixels in place to linear-premultiplied, sRGB-stored colour, and shrinks images
 * by averaging blocks. Both conversions take each colour channel through decode, multiply by alpha
 * and encode, and leave alpha as it was; they differ in whether an earlier multiply must first be
 * undone. The box filter averages the stored bytes without decoding them and returns a new buffer.
 */
#include "vantrel_image/pixel_ops.h"

#include <algorithm>
#include <cassert>

#include "vantrel_image/srgb.h"

namespace qim::vantrel_image {

void rgba8_premultiply_srgb(std::span<std::uint8_t> pixels) {
  const std::size_t whole = pixels.size() / 4 * 4;
  for (std::size_t i = 0; i < whole; i += 4) {
    const std::uint8_t alpha = pixels[i + 3];
    if (alpha == 255) continue;
    const float a = alpha / 255.0f;
    for (std::size_t c = 0; c < 3; ++c) {
      const float x = std::min(pixels[i + c] / 255.0f, 1.0f);
      // Alpha scales linear light, not the stored byte: 255 at alpha 128 becomes 1.0 * 0.502,
      // which encodes to 188.
      const float p = std::clamp(srgb_decode(x) * a, 0.0f, 1.0f);
      pixels[i + c] = unit_to_byte(srgb_encode(p) * 255.0f);
    }
  }
}

void rgba8_linearize_premultiplied(std::span<std::uint8_t> pixels) {
  const std::size_t whole = pixels.size() / 4 * 4;
  for (std::size_t i = 0; i < whole; i += 4) {
    const std::uint8_t alpha = pixels[i + 3];
    if (alpha == 255) continue;
    // With zero alpha the division below would have no usable result, so the colour is cleared
    // instead.
    if (alpha == 0) {
      pixels[i] = pixels[i + 1] = pixels[i + 2] = 0;
      continue;
    }
    const float a = alpha / 255.0f;
    for (std::size_t c = 0; c < 3; ++c) {
      // Undoes the encoded-space multiply; a colour byte above its alpha, such as 200 at 100,
      // gives 2 and is capped at 1.
      float s = (pixels[i + c] / 255.0f) / a;
      if (s > 1.0f) s = 1.0f;
      const float p = std::clamp(srgb_decode(s) * a, 0.0f, 1.0f);
      pixels[i + c] = unit_to_byte(srgb_encode(p) * 255.0f);
    }
  }
}

std::vector<std::uint8_t> rgba8_downscale(std::span<const std::uint8_t> pixels, std::uint32_t width,
                                          std::uint32_t height, std::uint32_t factor) {
  assert(factor > 0 && "a downscale factor of zero has no meaning");
  if (factor == 1) return {pixels.begin(), pixels.end()};
  // The exact size match lets the loops index without further checks.
  if (width < factor || height < factor || pixels.size() != std::size_t{width} * height * 4) return {};
  const std::uint32_t out_w = width / factor;
  const std::uint32_t out_h = height / factor;
  const std::uint64_t area = std::uint64_t{factor} * factor;
  std::vector<std::uint8_t> out(std::size_t{out_w} * out_h * 4);
  for (std::uint32_t y = 0; y < out_h; ++y) {
    for (std::uint32_t x = 0; x < out_w; ++x) {
      std::uint64_t sum[4] = {0, 0, 0, 0};
      for (std::uint32_t by = 0; by < factor; ++by) {
        const std::size_t row = (std::size_t{y} * factor + by) * width;
        for (std::uint32_t bx = 0; bx < factor; ++bx) {
          const std::size_t at = (row + std::size_t{x} * factor + bx) * 4;
          for (int c = 0; c < 4; ++c) sum[c] += pixels[at + c];
        }
      }
      const std::size_t o = (std::size_t{y} * out_w + x) * 4;
      // Half the area is added so that the integer division rounds to nearest, halves up.
      for (int c = 0; c < 4; ++c) out[o + c] = static_cast<std::uint8_t>((sum[c] + area / 2) / area);
    }
  }
  return out;
}

}  // namespace qim::vantrel_image
