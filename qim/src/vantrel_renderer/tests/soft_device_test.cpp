// The CPU device's textures: a new one holds zeros everywhere, also where
// its memory held another texture's texels a moment before, and keeps the
// texels written into it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "vantrel_renderer/soft/soft_device.h"

namespace qim::vantrel_renderer::soft {
namespace {

struct TextureCase {
  const char* name;
  std::uint32_t width, height;
  gpu::TextureFormat format;
};

// Small textures come from memory the allocator hands out again at once;
// window-sized ones from memory of their own.
const TextureCase kCases[] = {
    {"small rgba", 7, 5, gpu::TextureFormat::Rgba8Unorm},
    {"small glyph page", 33, 17, gpu::TextureFormat::R8Unorm},
    {"window bgra", 829, 972, gpu::TextureFormat::Bgra8UnormSrgb},
    {"window rgba", 1920, 1080, gpu::TextureFormat::Rgba8UnormSrgb},
};

gpu::TextureDescriptor descriptor_of(const TextureCase& c) {
  return {"test texture", {c.width, c.height}, c.format, gpu::usage::kRenderAttachment | gpu::usage::kCopySrc, {}};
}

std::size_t bytes_of(const TextureCase& c) {
  return std::size_t{c.width} * c.height * gpu::bytes_per_pixel(c.format);
}

TEST(SoftDevice, NewTexturesHoldZerosEvenWhereAFilledOneWasJustReleased) {
  const auto device = create_soft_device();
  for (const TextureCase& c : kCases) {
    SCOPED_TRACE(c.name);
    for (int round = 0; round < 4; ++round) {
      {
        const auto filled = device->create_texture(descriptor_of(c));
        const std::vector<std::uint8_t> bytes(bytes_of(c), 0xa5);
        device->queue().write_texture(*filled, {0, 0}, {c.width, c.height}, bytes,
                                      c.width * gpu::bytes_per_pixel(c.format));
        const auto read = device->read_texture(*filled);
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(std::count(read->begin(), read->end(), std::uint8_t{0xa5}), std::ptrdiff_t(bytes.size()));
      }
      const auto fresh = device->create_texture(descriptor_of(c));
      const auto read = device->read_texture(*fresh);
      ASSERT_TRUE(read.has_value());
      ASSERT_EQ(read->size(), bytes_of(c));
      EXPECT_TRUE(std::all_of(read->begin(), read->end(), [](std::uint8_t b) { return b == 0; }));
    }
  }
}

TEST(SoftDevice, TexelsWrittenIntoARegionAreReadBackThereAndNowhereElse) {
  const auto device = create_soft_device();
  const TextureCase c{"rgba", 9, 6, gpu::TextureFormat::Rgba8Unorm};
  const auto texture = device->create_texture(descriptor_of(c));
  // A 3 x 2 block at (4, 1), each texel's bytes naming its place in the block.
  std::vector<std::uint8_t> block;
  for (std::uint8_t y = 0; y < 2; ++y)
    for (std::uint8_t x = 0; x < 3; ++x) block.insert(block.end(), {std::uint8_t(1 + x), std::uint8_t(1 + y), 7, 255});
  device->queue().write_texture(*texture, {4, 1}, {3, 2}, block, 3 * 4);
  const auto read = device->read_texture(*texture);
  ASSERT_TRUE(read.has_value());
  for (std::uint32_t y = 0; y < c.height; ++y)
    for (std::uint32_t x = 0; x < c.width; ++x) {
      SCOPED_TRACE(::testing::Message() << x << ", " << y);
      const std::uint8_t* p = read->data() + (std::size_t{y} * c.width + x) * 4;
      const bool inside = x >= 4 && x < 7 && y >= 1 && y < 3;
      const std::vector<std::uint8_t> expected =
          inside ? std::vector<std::uint8_t>{std::uint8_t(x - 3), std::uint8_t(y), 7, 255}
                 : std::vector<std::uint8_t>{0, 0, 0, 0};
      EXPECT_EQ(std::vector<std::uint8_t>(p, p + 4), expected);
    }
}

}  // namespace
}  // namespace qim::vantrel_renderer::soft
