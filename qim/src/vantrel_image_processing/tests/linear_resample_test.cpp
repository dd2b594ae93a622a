/*
 * Pins the results of the colour matrix and the quad resampler on small RGBA8 buffers whose
 * answers can be worked out by hand. The matrix tests edit a buffer in place, while the resampler
 * tests compare a returned buffer, including what it holds where the quad leaves the source.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "vantrel_image_processing/linear_resample.h"

namespace qim::vantrel_image_processing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Four rows of five, one row per output channel: weights for red, green, blue and alpha, then an
// offset. The offsets of the colour rows therefore sit at indexes 4, 9 and 14.
constexpr ColourMatrix kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

TEST(ColourMatrix, IdentityGreyAndOffset) {
  Bytes px = {0, 0, 0, 0, 255, 255, 255, 255, 13, 200, 97, 128, 1, 2, 3, 4, 90, 80, 70, 60};
  const Bytes before = px;
  apply_colour_matrix(px, kIdentity);
  EXPECT_EQ(px, before);

  const ColourMatrix grey = {0.2126f, 0.7152f, 0.0722f, 0, 0, 0.2126f, 0.7152f, 0.0722f, 0, 0,
                             0.2126f, 0.7152f, 0.0722f, 0, 0, 0, 0, 0, 1, 0};
  Bytes red = {255, 0, 0, 255};
  apply_colour_matrix(red, grey);
  // Pure red weighs 0.2126 in linear light, which encodes to 127; weighting the encoded bytes
  // would give 54.
  EXPECT_EQ(red, (Bytes{127, 127, 127, 255}));

  ColourMatrix darker = kIdentity;
  darker[4] = darker[9] = darker[14] = -10;
  Bytes dim = {255, 5, 0, 255};
  apply_colour_matrix(dim, darker);
  EXPECT_LT(dim[0], 255);
  EXPECT_EQ(dim[1], 0);  // below zero clamps
  EXPECT_EQ(dim[2], 0);
}

TEST(QuadResample, IdentityRotationAndEdges) {
  Bytes src(4 * 3 * 4);
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = std::uint8_t(i * 5);
  for (std::size_t i = 3; i < src.size(); i += 4) src[i] = 255;
  // A quad names where the output's top left, top right and bottom left corners fall in the
  // source, in pixels; these corners cover the source exactly.
  auto same = resample_quad(src, 4, 3, {{0, 0}, {4, 0}, {0, 3}}, 4, 3, nullptr, std::nullopt);
  EXPECT_EQ(same, src);

  // Rotated 45 degrees about the centre of a 10x10 source: the corners fall outside.
  Bytes white(10 * 10 * 4, 255);
  // Half the diagonal of a 10x10 square is 7.07, so the corners lie that far from the centre (5,
  // 5), at -2.07 and 12.07.
  const Quad rotated{{5, -2.07f}, {12.07f, 5}, {-2.07f, 5}};
  auto out = resample_quad(white, 10, 10, rotated, 10, 10, nullptr, Pixel{9, 9, 9, 9});
  EXPECT_EQ((Bytes{out[0], out[1], out[2], out[3]}), (Bytes{9, 9, 9, 9}));
  EXPECT_EQ(out[(5 * 10 + 5) * 4 + 3], 255);
  auto clear = resample_quad(white, 10, 10, rotated, 10, 10, nullptr, std::nullopt);
  EXPECT_EQ(clear[3], 0);

  // A sample exactly on the right edge counts as inside and uses the last column.
  Bytes row = {0, 0, 0, 255, 200, 200, 200, 255};
  // The single output pixel is sampled at its centre, x = 1.5 + 0.5 = 2, which equals the source
  // width.
  auto edge = resample_quad(row, 2, 1, {{1.5f, 0}, {2.5f, 0}, {1.5f, 1}}, 1, 1, nullptr, Pixel{1, 1, 1, 1});
  EXPECT_EQ(edge, (Bytes{200, 200, 200, 255}));

  // An output one pixel smaller on each side still counts as identity; two pixels off in size or
  // in a corner does not.
  EXPECT_TRUE(quad_is_identity(100, 80, {{0, 0}, {100, 0}, {0, 80}}, 99, 79));
  EXPECT_FALSE(quad_is_identity(100, 80, {{0, 0}, {100, 0}, {0, 80}}, 98, 80));
  EXPECT_FALSE(quad_is_identity(100, 80, {{2, 0}, {100, 0}, {0, 80}}, 100, 80));
}

// Converting a NaN or infinite position to a pixel index is undefined in C++, so such samples must
// end as fill before any lookup.
TEST(QuadResample, CornersThatAreNotNumbersTakeTheFill) {
  Bytes white(4 * 4 * 4, 255);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const Quad broken[] = {
      {{nan, 0}, {4, 0}, {0, 4}},
      {{0, 0}, {4, nan}, {0, 4}},
      {{0, 0}, {inf, 0}, {0, 4}},
  };
  for (const Quad& q : broken) {
    auto out = resample_quad(white, 4, 4, q, 2, 2, nullptr, Pixel{7, 7, 7, 7});
    ASSERT_EQ(out.size(), 16u);
    EXPECT_EQ((Bytes{out[0], out[1], out[2], out[3]}), (Bytes{7, 7, 7, 7}));
  }
}

}  // namespace
}  // namespace qim::vantrel_image_processing
