#include "vantrel_image/mask_layer.h"

#include <gtest/gtest.h>

#include <string>

namespace qim::vantrel_image {
namespace {

/// A mask whose coverage is `alphas`, row by row.
RgbaImage mask(std::uint32_t w, std::uint32_t h, std::vector<std::uint8_t> alphas) {
  std::vector<std::uint8_t> px(std::size_t{w} * h * 4, 0);
  for (std::size_t i = 0; i < alphas.size(); ++i) px[i * 4 + 3] = alphas[i];
  return *image_rgba8_new(w, h, true, std::move(px));
}

/// The alpha bytes of one row of the layer's image.
std::vector<int> alpha_row(const RgbaImage& image, std::uint32_t y) {
  std::vector<int> out;
  for (std::uint32_t x = 0; x < image.width; ++x) out.push_back((*image.pixels)[(y * image.width + x) * 4 + 3]);
  return out;
}

/// How many of the image's pixels have any alpha.
int lit_pixels(const RgbaImage& image) {
  int lit = 0;
  for (std::size_t i = 3; i < image.pixels->size(); i += 4) lit += (*image.pixels)[i] != 0;
  return lit;
}

MaskQuad box(float l, float t, float r, float b) {
  MaskQuad q;
  q.top_left = {l, t};
  q.top_right = {r, t};
  q.bottom_left = {l, b};
  return q;
}

TEST(MaskLayer, DrawsThePixelsWhoseCentresTheQuadCovers) {
  const RgbaImage solid = mask(1, 1, {255});
  struct Case {
    const char* what;
    MaskQuad quad;
    std::vector<int> row;  // row 1's alpha
  };
  MaskQuad clipped = box(1, 0, 7, 3);
  clipped.clip = {2.5f, 0, 4.5f, 3};
  MaskQuad turned;  // a 2 × 4 box standing on end: u runs down, v runs left
  turned.top_left = {5, 0};
  turned.top_right = {5, 4};
  turned.bottom_left = {3, 0};
  const Case cases[] = {
      {"whole pixels", box(2, 1, 6, 3), {0, 0, 255, 255, 255, 255, 0, 0}},
      {"left and top edges in, right out", box(2.5f, 0.5f, 4.5f, 3), {0, 0, 255, 255, 0, 0, 0, 0}},
      {"short of a centre", box(2.6f, 0, 3.4f, 3), {0, 0, 0, 0, 0, 0, 0, 0}},
      {"clip edges in", clipped, {0, 0, 255, 255, 255, 0, 0, 0}},
      {"turned", turned, {0, 0, 0, 255, 255, 0, 0, 0}},
      {"past the layer", box(-4, 0, 2, 3), {255, 255, 0, 0, 0, 0, 0, 0}},
  };
  MaskLayer layer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer.reset(8, 3);
    layer.draw(solid, c.quad);
    const RgbaImage image = layer.image();
    EXPECT_TRUE(!image.alpha_mask && image.width == 8 && image.height == 3);
    EXPECT_EQ(alpha_row(image, 1), c.row);
  }
}

TEST(MaskLayer, SamplesBilinearlyWithEdgeTexelsRepeated) {
  // Two texels, clear then full, stretched over four pixels: the pixel
  // centres fall a quarter texel either side of the texels' centres.
  MaskLayer layer;
  layer.reset(4, 1);
  layer.draw(mask(2, 1, {0, 255}), box(0, 0, 4, 1));
  EXPECT_EQ(alpha_row(layer.image(), 0), (std::vector<int>{0, 64, 191, 255}));

  // The right half of the mask alone: uv picks the part sampled.
  MaskQuad half = box(0, 0, 4, 1);
  half.uv = {0.5f, 0, 1, 1};
  layer.reset(4, 1);
  layer.draw(mask(2, 1, {0, 255}), half);
  EXPECT_EQ(alpha_row(layer.image(), 0), (std::vector<int>{159, 223, 255, 255}));
}

TEST(MaskLayer, BlendsOverInLinearLightAndStoresSrgbPremultiplied) {
  const RgbaImage solid = mask(1, 1, {255});
  MaskLayer layer;
  layer.reset(3, 1);
  MaskQuad grey = box(0, 0, 2, 1);
  grey.tint = {0.5f, 0.5f, 0.5f, 1};
  layer.draw(solid, grey);
  MaskQuad white_half = box(1, 0, 3, 1);
  white_half.tint = {1, 1, 1, 0.5f};
  layer.draw(solid, white_half);
  const RgbaImage image = layer.image();
  const auto& px = *image.pixels;
  // Linear 0.5 is sRGB 188; 0.5 white over it is linear 0.75 (sRGB 225);
  // 0.5 white alone is premultiplied linear 0.5 at half alpha.
  EXPECT_EQ((std::vector<int>(px.begin(), px.end())),
            (std::vector<int>{188, 188, 188, 255, 225, 225, 225, 255, 188, 188, 188, 128}));
  EXPECT_EQ(layer.pixels_blended(), 4u);
}

// A wide mask inked at single texels, on either side of where the layer's
// record of inked texels passes from one word to the next: a quad sampling a
// part of the mask draws exactly the ink in that part, as the sampled
// pixels would.
TEST(MaskLayer, AQuadDrawsTheInkOfThePartItSamples) {
  std::vector<std::uint8_t> alphas(600, 0);
  alphas[255] = 255;  // the last texel of the 64th block of four
  alphas[256] = 0;
  alphas[270] = 255;
  const RgbaImage wide = mask(600, 1, alphas);
  struct Case {
    const char* what;
    float u0, u1;
    int lit;
  } cases[] = {
      {"the whole mask, one pixel a texel", 0, 1, 2},
      {"short of the first ink, which a tap next to it would reach", 0, 254.0f / 600, 0},
      {"the first ink alone", 255.0f / 600, 256.0f / 600, 600},
      {"between the inks", 257.0f / 600, 269.0f / 600, 0},
      {"from the second ink on: it and the taps beside it", 270.0f / 600, 1, 3},
  };
  MaskLayer layer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    layer.reset(600, 1);
    MaskQuad q = box(0, 0, 600, 1);
    q.uv = {c.u0, 0, c.u1, 1};
    layer.draw(wide, q);
    EXPECT_EQ(lit_pixels(layer.image()), c.lit);
  }
}

// The layer keeps what it learnt of the masks it met lately. Every draw
// must still show its own mask's coverage: after more masks than it keeps,
// for a mask of the same size as one before with other pixels, for one met
// again once forgotten, and for masks without an identity of their own.
TEST(MaskLayer, EachDrawShowsItsOwnMasksCoverageWhateverMasksCameBefore) {
  const auto ramp = [](std::uint8_t from, std::uint8_t step) {
    std::vector<std::uint8_t> alphas(48);
    for (std::size_t i = 0; i < alphas.size(); ++i) alphas[i] = static_cast<std::uint8_t>(from + step * i);
    return alphas;
  };
  std::vector<RgbaImage> masks;
  for (std::uint8_t k = 0; k < 6; ++k) masks.push_back(mask(8, 6, ramp(static_cast<std::uint8_t>(20 * k), k + 1)));
  RgbaImage nameless_a = mask(8, 6, ramp(5, 3)), nameless_b = mask(8, 6, ramp(200, 7));
  nameless_a.id = nameless_b.id = 0;
  masks.push_back(nameless_a);
  masks.push_back(nameless_b);
  MaskQuad turned;
  turned.top_left = {14, 1};
  turned.top_right = {19, 12};
  turned.bottom_left = {3, 5};
  const MaskQuad quads[] = {box(1, 1, 17, 13), turned};
  // Each mask in turn, then the first ones again, then the nameless ones
  // alternately.
  const std::size_t order[] = {0, 1, 2, 3, 4, 5, 0, 1, 5, 6, 7, 6, 2};
  MaskLayer layer;
  for (const MaskQuad& quad : quads)
    for (std::size_t k : order) {
      SCOPED_TRACE("mask " + std::to_string(k) + (&quad == &quads[0] ? ", upright" : ", turned"));
      layer.reset(20, 14);
      layer.draw(masks[k], quad);
      MaskLayer fresh;
      fresh.reset(20, 14);
      fresh.draw(masks[k], quad);
      const RgbaImage drawn = layer.image(), alone = fresh.image();
      EXPECT_GT(lit_pixels(alone), 40);
      EXPECT_EQ(*drawn.pixels, *alone.pixels);
    }
}

TEST(MaskLayer, NothingDrawsWithoutPixelsAreaOrAlpha) {
  const RgbaImage solid = mask(1, 1, {255});
  MaskLayer layer;
  layer.reset(6, 6);
  layer.draw(RgbaImage{}, box(0, 0, 6, 6));
  layer.draw(solid, box(0, 0, 6, 0));
  MaskQuad clear = box(0, 0, 6, 6);
  clear.tint[3] = 0;
  layer.draw(solid, clear);
  EXPECT_EQ(layer.pixels_blended(), 0u);
  EXPECT_EQ(lit_pixels(layer.image()), 0);
}

// A frame shows nothing of the ones before it. Its image keeps its pixels
// while anything holds it; once released, its bytes serve a later frame.
TEST(MaskLayer, AFrameShowsNothingOfEarlierOnesAndAHeldImageIsNeverWritten) {
  const RgbaImage solid = mask(1, 1, {255});
  MaskLayer layer;
  layer.reset(40, 20);
  layer.draw(solid, box(0, 0, 10, 10));
  const RgbaImage held = layer.image();
  const std::vector<std::uint8_t> shown = *held.pixels;

  layer.reset(40, 20);
  layer.draw(solid, box(30, 10, 40, 20));
  const auto* second_bytes = [&] {
    const RgbaImage second = layer.image();
    EXPECT_NE(second.pixels, held.pixels);
    EXPECT_NE(second.id, held.id);
    EXPECT_EQ(lit_pixels(second), 100);
    return second.pixels.get();
  }();  // released here
  EXPECT_EQ(*held.pixels, shown);

  layer.reset(40, 20);
  layer.draw(solid, box(20, 0, 22, 2));
  const RgbaImage third = layer.image();
  EXPECT_EQ(third.pixels.get(), second_bytes);
  EXPECT_EQ(lit_pixels(third), 4);
  EXPECT_EQ(alpha_row(third, 1)[21], 255);
}

TEST(MaskLayer, TilesRecordTheBoxTheirQuadsReached) {
  const RgbaImage solid = mask(1, 1, {255});
  MaskLayer layer;
  layer.reset(40, 20);  // tiles of 16: three across, two down
  layer.draw(solid, box(3, 4, 20, 6));
  EXPECT_EQ(layer.tiles_x(), 3u);
  EXPECT_EQ(layer.tiles_y(), 2u);
  EXPECT_EQ(layer.tile_box(0, 0), (std::array<std::uint32_t, 4>{3, 4, 16, 6}));
  EXPECT_EQ(layer.tile_box(1, 0), (std::array<std::uint32_t, 4>{16, 4, 20, 6}));
  EXPECT_FALSE(layer.tile_drawn(2, 0));
  EXPECT_FALSE(layer.tile_drawn(0, 1));
}

}  // namespace
}  // namespace qim::vantrel_image
