#include "vantrel_image/rgba_image.h"

#include <atomic>
#include <string>

namespace qim::vantrel_image {
namespace {

// Ids are handed out in construction order and never reused, so the renderer
// can upload each id once without comparing pixels.
std::atomic<std::uint64_t> g_next_image_id{1};

}  // namespace

Result<RgbaImage> image_rgba8_shared(std::uint32_t width, std::uint32_t height, bool alpha_mask,
                                     std::shared_ptr<const std::vector<std::uint8_t>> pixels) {
  const std::uint64_t count = std::uint64_t{width} * height;
  // Keeps the byte count within 32 bits.
  if (count > 0x3FFFFFFFull) {
    return fail("image dimensions overflowed RGBA8 buffer length");
  }
  const std::uint64_t expected = count * 4;
  const std::size_t got = pixels ? pixels->size() : 0;
  if (got != expected) {
    return fail("image pixel buffer length " + std::to_string(got) + " does not match expected RGBA8 length " +
                std::to_string(expected));
  }
  RgbaImage image;
  image.id = g_next_image_id.fetch_add(1, std::memory_order_relaxed);
  image.pixels = std::move(pixels);
  image.width = width;
  image.height = height;
  image.alpha_mask = alpha_mask;
  return image;
}

Result<RgbaImage> image_rgba8_new(std::uint32_t width, std::uint32_t height, bool alpha_mask,
                                  std::vector<std::uint8_t> pixels) {
  return image_rgba8_shared(width, height, alpha_mask, std::make_shared<const std::vector<std::uint8_t>>(std::move(pixels)));
}

std::uint64_t image_stream_new() { return g_next_image_id.fetch_add(1, std::memory_order_relaxed); }

}  // namespace qim::vantrel_image
