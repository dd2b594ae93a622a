/*
 * Checks the in-place conversions and the box filter against bytes worked out beforehand. The
 * conversion tests run a copy of each input through the function and compare all four channels
 * exactly, so a change in rounding or in the transfer curves can show here. The downscale tests
 * cover block averages, dropped edges, refused input and rounding.
 */
#include "vantrel_image/pixel_ops.h"

#include <array>
#include <vector>

#include <gtest/gtest.h>

namespace qim::vantrel_image {
namespace {

using Px = std::array<std::uint8_t, 4>;

struct PixelCase {
  Px in;
  Px want;
};

TEST(PixelOps, PremultiplySrgb) {
  const PixelCase cases[] = {
      {{12, 200, 77, 255}, {12, 200, 77, 255}},   // opaque stays bit for bit
      {{255, 255, 255, 0}, {0, 0, 0, 0}},
      {{255, 255, 255, 128}, {188, 188, 188, 128}},
      {{0, 0, 0, 128}, {0, 0, 0, 128}},
  };
  for (const auto& c : cases) {
    Px px = c.in;
    rgba8_premultiply_srgb(px);
    // The casts print the bytes as numbers; a uint8_t would stream as a character.
    EXPECT_EQ(px, c.want) << int(c.in[0]) << "," << int(c.in[3]);
  }
}

TEST(PixelOps, LinearizePremultiplied) {
  const PixelCase cases[] = {
      {{128, 128, 128, 128}, {188, 188, 188, 128}},
      {{9, 9, 9, 0}, {0, 0, 0, 0}},
      {{1, 2, 3, 255}, {1, 2, 3, 255}},
  };
  for (const auto& c : cases) {
    Px px = c.in;
    rgba8_linearize_premultiplied(px);
    EXPECT_EQ(px, c.want);
  }
  // A red ratio above one is clamped before decoding: same as a full-red ratio.
  Px over = {200, 0, 0, 100};
  Px full = {100, 0, 0, 100};
  rgba8_linearize_premultiplied(over);
  rgba8_linearize_premultiplied(full);
  EXPECT_EQ(over, full);
}

TEST(PixelOps, TrailingPartialPixelIsUntouched) {
  // Seven bytes hold one whole pixel (7 / 4 * 4 = 4): the clear pixel loses its colour and the
  // last three bytes stay.
  std::vector<std::uint8_t> px = {255, 255, 255, 0, 7, 8, 9};
  rgba8_premultiply_srgb(px);
  EXPECT_EQ(px, (std::vector<std::uint8_t>{0, 0, 0, 0, 7, 8, 9}));
}

TEST(PixelOps, DownscaleAveragesBlocksAndIgnoresRemainders) {
  // 5x5 image whose value is the pixel index; by 2 only the top-left 4x4 counts.
  std::vector<std::uint8_t> src(5 * 5 * 4);
  // The largest value, 24 * 10 = 240, still fits a byte, so none wraps.
  for (std::size_t i = 0; i < 25; ++i)
    for (int c = 0; c < 4; ++c) src[i * 4 + c] = static_cast<std::uint8_t>(i * 10);
  auto out = rgba8_downscale(src, 5, 5, 2);
  ASSERT_EQ(out.size(), 2u * 2 * 4);
  // Block (0,0): indices 0,1,5,6 -> 0,10,50,60 -> (120+2)/4 = 30.
  EXPECT_EQ(out[0], 30);
  // Block (1,1): indices 12,13,17,18 -> (120+130+170+180+2)/4 = 150.
  EXPECT_EQ(out[3 * 4], 150);
  EXPECT_EQ(rgba8_downscale(src, 5, 5, 1), src);
  // A side of 2 cannot hold a block of 3; in the next case 15 bytes fall one short of 2 * 2 * 4.
  EXPECT_TRUE(rgba8_downscale(std::vector<std::uint8_t>(16), 2, 2, 3).empty());
  EXPECT_TRUE(rgba8_downscale(std::vector<std::uint8_t>(15), 2, 2, 2).empty());
}

TEST(PixelOps, DownscaleRoundsHalfUp) {
  struct Case {
    std::array<std::uint8_t, 4> alphas;
    std::uint8_t want;
  };
  // Over an area of 4, a sum of 2 gives (2 + 2) / 4 = 1, and a sum of 1 gives (1 + 2) / 4 = 0.
  const Case cases[] = {{{0, 1, 0, 1}, 1}, {{1, 1, 0, 0}, 1}, {{1, 0, 0, 0}, 0}};
  for (const auto& c : cases) {
    std::vector<std::uint8_t> src(16, 0);
    for (int i = 0; i < 4; ++i) src[i * 4 + 3] = c.alphas[i];
    auto out = rgba8_downscale(src, 2, 2, 2);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[3], c.want);
  }
}

}  // namespace
}  // namespace qim::vantrel_image
