// The CPU device's shared pixel rules: which pixels a triangle covers, how
// a colour is blended into an sRGB target, and how a texture is sampled.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "vantrel_renderer/soft/soft_pixels.h"

namespace qim::vantrel_renderer::soft {
namespace soft_pixels_test {

TEST(SoftPixels, TrianglesSharingAnEdgeCoverEachPixelOnce) {
  // Quads split along their diagonal, at whole, half and odd fractional
  // pixel places: every centre inside is drawn exactly once, a centre on
  // the left or top edge counts, one on the right or bottom edge does not.
  struct Case {
    float l, t, r, b;
  };
  for (const Case q : {Case{2, 3, 9, 7}, Case{1.5f, 2.5f, 8.5f, 6.5f}, Case{0.3f, 1.7f, 10.9f, 9.2f}}) {
    std::vector<int> hits(16 * 12, 0);
    const auto count = [&](std::int32_t x, std::int32_t y, const std::array<float, 3>&) { ++hits[static_cast<std::size_t>(y * 16 + x)]; };
    const Bounds all{0, 0, 16, 12};
    cover_triangle(all, {q.l, q.t}, {q.r, q.t}, {q.l, q.b}, count);
    cover_triangle(all, {q.l, q.b}, {q.r, q.t}, {q.r, q.b}, count);
    for (int y = 0; y < 12; ++y)
      for (int x = 0; x < 16; ++x) {
        const float cx = x + 0.5f, cy = y + 0.5f;
        const int want = cx >= q.l && cx < q.r && cy >= q.t && cy < q.b ? 1 : 0;
        EXPECT_EQ(hits[static_cast<std::size_t>(y * 16 + x)], want) << x << "," << y << " of " << q.l << "," << q.t;
      }
  }
}

TEST(SoftPixels, BarycentricWeightsInterpolateAcrossTheTriangleAndBoundsClip) {
  std::vector<std::array<float, 3>> seen;
  cover_triangle(Bounds{0, 0, 4, 1}, {0, 0}, {8, 0}, {0, 8}, [&](std::int32_t x, std::int32_t y, const std::array<float, 3>& w) {
    EXPECT_EQ(y, 0);
    EXPECT_LT(x, 4);
    seen.push_back(w);
  });
  ASSERT_EQ(seen.size(), 4u);
  // At (0.5, 0.5) of the triangle (0,0) (8,0) (0,8): b = x / 8, c = y / 8.
  EXPECT_NEAR(seen[0][1], 0.5f / 8, 1e-6f);
  EXPECT_NEAR(seen[0][2], 0.5f / 8, 1e-6f);
  EXPECT_NEAR(seen[3][0] + seen[3][1] + seen[3][2], 1.0f, 1e-6f);
}

TEST(SoftPixels, BlendingIntoAnSrgbTargetHappensInLinearLight) {
  std::vector<std::uint8_t> px{0, 0, 0, 255, 255, 255, 255, 255};
  Target t{px.data(), 2, 1, false, true};
  // Half-covered white over black: 0.5 in linear light, 188 encoded.
  blend(t, 0, 0, {0.5f, 0.5f, 0.5f, 0.5f}, Blend::Premultiplied);
  EXPECT_EQ(px[0], 188);
  EXPECT_EQ(px[3], 255);
  // A straight colour is scaled by its alpha; black half over white gives 188 too.
  blend(t, 1, 0, {0, 0, 0, 0.5f}, Blend::StraightAlpha);
  EXPECT_EQ(px[4], 188);
  // Out-of-range colours are clamped first, as a unorm target clamps them.
  blend(t, 1, 0, {2, -1, 0.0f, 1.0f}, Blend::Premultiplied);
  EXPECT_EQ(px[4], 255);
  EXPECT_EQ(px[5], 0);
  // Blue first when the target stores BGRA.
  std::vector<std::uint8_t> bgra(4, 0);
  Target b{bgra.data(), 1, 1, true, false};
  blend(b, 0, 0, {1, 0, 0.2f, 1}, Blend::Premultiplied);
  EXPECT_EQ(bgra[2], 255);
  EXPECT_EQ(bgra[0], 51);
}

TEST(SoftPixels, SamplingDecodesSrgbTexelsBeforeFilteringAndRepeatsTheEdges) {
  // Two texels, black and sRGB 188 (0.5 linear): halfway between their
  // centres the filtered value is 0.25 in linear light, not a mix of bytes.
  const std::vector<std::uint8_t> texels{0, 0, 0, 255, 188, 188, 188, 255};
  const TexelView t{texels.data(), 2, 1, TexelFormat::Rgba8Srgb};
  EXPECT_NEAR(sample(t, {true}, 0.5f, 0.5f)[0], 0.25f, 0.003f);
  EXPECT_NEAR(sample(t, {true}, 0.25f, 0.5f)[0], 0.0f, 1e-6f);
  // Past the edge the edge texel repeats.
  EXPECT_NEAR(sample(t, {true}, 1.4f, -3.0f)[0], 0.5f, 0.003f);
  EXPECT_NEAR(sample(t, {false}, 0.7f, 0.5f)[0], 0.5f, 0.003f);
  const std::vector<std::uint8_t> red{51};
  const Vec4 r = sample({red.data(), 1, 1, TexelFormat::R8}, {true}, 0.5f, 0.5f);
  EXPECT_NEAR(r[0], 0.2f, 1e-6f);
  EXPECT_EQ(r[3], 1.0f);
}

}  // namespace soft_pixels_test
}  // namespace qim::vantrel_renderer::soft
