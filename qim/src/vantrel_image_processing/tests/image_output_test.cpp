/*
 * Runs whole output requests through image_process_output and checks the decoded result, covering
 * rectangle crops, quads, size limits, JPEG quality and filtering. Sources are built in memory, so
 * expected pixels can be computed from coordinates or from a separate reference path. Most tests
 * are tables of cases sharing one request shape, with a fresh request wherever a case changes the
 * crop or size.
 */
#include <vector>

#include <gtest/gtest.h>

#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_image_processing/image_output.h"
#include "vantrel_image_processing/resampling.h"
#include "vantrel_image_processing/tests/exif_jpeg.h"

namespace qim::vantrel_image_processing {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// An RGBA picture whose pixel (x, y) is (x, y, 7, 255) modulo 256.
Bytes gradient(std::uint32_t w, std::uint32_t h) {
  Bytes b(std::size_t(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* p = &b[(std::size_t(y) * w + x) * 4];
      p[0] = std::uint8_t(x), p[1] = std::uint8_t(y), p[2] = 7, p[3] = 255;
    }
  return b;
}

// PNG is lossless, so the source pixels survive encoding and tests may compare output bytes
// exactly.
ImageOutputRequest request(const Bytes& rgba, std::uint32_t w, std::uint32_t h) {
  ImageOutputRequest r;
  r.source = std::make_shared<const Bytes>(*encode_png(rgba, w, h));
  r.png = true;
  return r;
}

// Dereferences the decode result unchecked, so callers first assert that the output succeeded.
Bytes decode(const ImageOutput& out) { return vantrel_image_colour::image_colour_to_srgb(out.bytes)->to_rgba8(); }

TEST(ImageOutput, RectangleCropsAndClamps) {
  const Bytes src = gradient(200, 160);
  // An empty crop grows to one pixel. A crop starting at x = 500 in a 200-wide picture moves to
  // the last column, 199, where only one column remains, so its width becomes 1 and its normalised
  // x 199/200.
  struct Case {
    CropRect crop;
    std::uint32_t want_w, want_h, first_x, first_y;
    std::array<float, 4> rect;
  } cases[] = {
      {{50, 40, 100, 80}, 100, 80, 50, 40, {0.25f, 0.25f, 0.5f, 0.5f}},
      {{0, 0, 0, 0}, 1, 1, 0, 0, {0, 0, 1 / 200.0f, 1 / 160.0f}},
      {{500, 10, 30, 5}, 1, 5, 199, 10, {199 / 200.0f, 10 / 160.0f, 1 / 200.0f, 5 / 160.0f}},
  };
  for (const auto& c : cases) {
    auto r = request(src, 200, 160);
    r.crop_rect = c.crop;
    auto out = image_process_output(r);
    ASSERT_TRUE(out.has_value()) << out.error().message;
    EXPECT_EQ(out->mime_type, "image/png");
    EXPECT_EQ(out->width, c.want_w);
    EXPECT_EQ(out->height, c.want_h);
    EXPECT_EQ(out->normalised_rect, c.rect);
    const Bytes px = decode(*out);
    // The gradient stores x in red and y in green, so the first output pixel tells where the crop
    // began. Both sides are under 256, so the values do not wrap.
    EXPECT_EQ(px[0], c.first_x);
    EXPECT_EQ(px[1], c.first_y);
  }
}

TEST(ImageOutput, RectangleResizeRules) {
  const Bytes src = gradient(400, 300);
  // Keeping the aspect fits 400 x 300 into 100 x 100 by the smaller scale, 0.25, giving 100 x 75.
  // A size with a zero side leaves the crop at its own size, as does no size at all.
  struct Case {
    std::optional<OutputSize> size;
    bool keep_aspect;
    std::uint32_t want_w, want_h;
  } cases[] = {
      {OutputSize{100, 100}, true, 100, 75},
      {OutputSize{100, 100}, false, 100, 100},
      {OutputSize{0, 100}, false, 400, 300},
      {std::nullopt, false, 400, 300},
  };
  for (const auto& c : cases) {
    auto r = request(src, 400, 300);
    r.crop_rect = {0, 0, 400, 300};
    r.output_size = c.size;
    r.keep_aspect = c.keep_aspect;
    auto out = image_process_output(r);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->width, c.want_w);
    EXPECT_EQ(out->height, c.want_h);
  }
}

TEST(ImageOutput, QuadMode) {
  const Bytes src = gradient(100, 80);
  auto r = request(src, 100, 80);
  r.quad_mode = 1;
  // One zero side is enough for refusal, even though the quad itself is usable.
  r.natural_size = {0, 50};
  r.quad = {{10, 10}, {50, 10}, {10, 50}};
  auto err = image_process_output(r);
  ASSERT_FALSE(err.has_value());
  EXPECT_EQ(err.error().message, "transformed crop output size must be non-zero");

  // The whole source, a pixel smaller: the source's exact pixels come back.
  r.natural_size = {99, 79};
  r.quad = {{0, 0}, {100, 0}, {0, 80}};
  auto same = image_process_output(r);
  ASSERT_TRUE(same.has_value());
  EXPECT_EQ(same->width, 100u);
  EXPECT_EQ(same->height, 80u);
  // Exact equality shows that no resampling took place: the requested 99 x 79 is within the
  // one-pixel tolerance, and the source's own 100 x 80 is returned.
  EXPECT_EQ(decode(*same), src);

  // A fill makes it resample: half the quad lies left of the source.
  r.natural_size = {20, 10};
  // The top edge spans 20 source units over 20 columns, so column i samples x = i - 9.5. Column 0
  // lands at -9.5 and takes the fill, while column 19 lands at 9.5, inside the opaque source.
  r.quad = {{-10, 0}, {10, 0}, {-10, 10}};
  r.fill = Pixel{1, 2, 3, 4};
  auto filled = image_process_output(r);
  ASSERT_TRUE(filled.has_value());
  const Bytes px = decode(*filled);
  EXPECT_EQ((Bytes{px[0], px[1], px[2], px[3]}), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(px[(19) * 4 + 3], 255);
}

TEST(ImageOutput, SizesBeyondAnRgba8ImageAreRefused) {
  const Bytes src = gradient(8, 8);
  // The first size needs 2^64 bytes, which wraps to 0 in 64 bits. The third needs 2^32, which fits
  // in 64 bits but must still be refused. The second has a small natural size and a huge output
  // size, and the last reaches the limit in rectangle mode.
  struct Case {
    std::uint32_t quad_mode;
    OutputSize natural;
    std::optional<OutputSize> output;
  } cases[] = {
      {1, {1u << 31, 1u << 31}, std::nullopt},
      {1, {4, 4}, OutputSize{1u << 31, 1u << 31}},
      {1, {1u << 16, 1u << 14}, std::nullopt},
      {0, {0, 0}, OutputSize{1u << 31, 1u << 31}},
  };
  for (const auto& c : cases) {
    auto r = request(src, 8, 8);
    r.crop_rect = {0, 0, 8, 8};
    r.quad_mode = c.quad_mode;
    r.quad = {{0, 0}, {4, 0}, {0, 4}};
    r.fill = Pixel{0, 0, 0, 255};
    r.natural_size = c.natural;
    r.output_size = c.output;
    auto out = image_process_output(r);
    ASSERT_FALSE(out.has_value());
    EXPECT_EQ(out.error().message, "image dimensions overflowed RGBA8 buffer length");
  }
}

/// The first quantisation table's entries of a baseline JPEG.
std::vector<int> first_quant_table(const Bytes& jpeg) {
  // The scan starts after the two-byte start marker. A table segment is its marker, two length
  // bytes and one byte for precision and table number, so the 64 entries begin five bytes in. If
  // no table is found, the empty result fails the caller's size check.
  for (std::size_t i = 2; i + 4 < jpeg.size(); ++i)
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xDB) return std::vector<int>(jpeg.begin() + i + 5, jpeg.begin() + i + 5 + 64);
  return {};
}

TEST(ImageOutput, JpegQualityAndAlpha) {
  Bytes src = gradient(16, 16);
  src[3] = 128;  // half-transparent first pixel
  auto r = request(src, 16, 16);
  r.crop_rect = {0, 0, 16, 16};
  r.png = false;
  // Qualities outside 1..100 are expected to behave like the nearest end: 0 gives the coarsest
  // table, all 255, just as 1 does, and 255 gives the finest, all 1, just as 100 does.
  struct Case {
    std::uint8_t quality;
    int entry;
  } cases[] = {{0, 255}, {1, 255}, {255, 1}, {100, 1}};
  for (const auto& c : cases) {
    r.jpeg_quality = c.quality;
    auto out = image_process_output(r);
    ASSERT_TRUE(out.has_value());
    EXPECT_EQ(out->mime_type, "image/jpeg");
    auto table = first_quant_table(out->bytes);
    ASSERT_EQ(table.size(), 64u);
    for (int v : table) EXPECT_EQ(v, c.entry) << int(c.quality);
  }
  r.jpeg_quality = 100;
  const Bytes px = decode(*image_process_output(r));
  EXPECT_EQ(px[3], 255);
  // Blending the half-transparent pixel over white would have raised blue to about 130. The
  // tolerance covers JPEG loss.
  EXPECT_NEAR(px[2], 7, 3);  // the stored colour shows at full opacity

  r.png = true;
  // The same request as PNG keeps the alpha, so dropping it belongs to the JPEG path alone.
  EXPECT_EQ(decode(*image_process_output(r))[3], 128);
}

TEST(ImageOutput, PassthroughAndEmptySource) {
  auto r = request(gradient(4, 4), 4, 4);
  // One value above and one below the range, to check clamping to 0..1 at both ends.
  r.passthrough = {1.5f, -0.2f};
  auto out = image_process_output(r);
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(out->passthrough, (std::array<float, 2>{1.0f, 0.0f}));
  // A binary PGM header announcing 0 x 0 pixels; the request has to fail, whatever the message.
  r.source = std::make_shared<const Bytes>(Bytes{'P', '5', '\n', '0', ' ', '0', '\n', '2', '5', '5', '\n'});
  EXPECT_FALSE(image_process_output(r).has_value());
}

TEST(ImageOutput, RectangleOfAJpegIsTheCropOfTheWholePicture) {
  // What the output must equal: the whole picture decoded, cut, filtered
  // and resized in one piece each.
  const ColourMatrix sepia = {0.393f, 0.769f, 0.189f, 0, 0, 0.349f, 0.686f, 0.168f, 0, 0,
                              0.272f, 0.534f, 0.131f, 0, 0, 0,      0,      0,      1, 0};
  auto noise = [](std::uint32_t w, std::uint32_t h) {
    Bytes px(std::size_t(w) * h * 4);
    // Every fourth byte is opaque alpha. The i / 97 term shifts the pattern as it goes: i = 100
    // gives 3700 + 1, whose low byte is 117.
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = (i % 4 == 3) ? 255 : std::uint8_t((i * 37 + i / 97) & 0xFF);
    return px;
  };
  // Crops are in the coordinates of the upright picture. Orientation 6 turns 90 x 60 into 60 x 90,
  // so the crop at (5, 80) asking for 500 x 500 is cut to 55 x 10. The last crop holds 4,080,000
  // pixels, just over the 4,000,000 from which resizing may use helper threads.
  struct Case {
    std::uint32_t sw, sh;
    int orientation;
    CropRect crop;
    std::optional<OutputSize> size;
    bool filter;
  } cases[] = {
      {90, 60, 1, {10, 5, 40, 30}, std::nullopt, false},     {90, 60, 6, {10, 5, 40, 30}, std::nullopt, true},
      {90, 60, 1, {17, 9, 60, 45}, OutputSize{20, 15}, true}, {90, 60, 3, {0, 0, 90, 60}, OutputSize{30, 20}, true},
      {90, 60, 8, {25, 40, 30, 50}, OutputSize{45, 75}, true}, {90, 60, 6, {5, 80, 500, 500}, OutputSize{7, 7}, false},
      // Large enough for the work to be shared between threads.
      {2400, 1700, 6, {0, 0, 1700, 2400}, OutputSize{170, 240}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " crop " + std::to_string(c.crop.x) + "," +
                 std::to_string(c.crop.y));
    ImageOutputRequest r;
    // Both paths decode these same JPEG bytes, so compression loss does not enter the comparison.
    r.source = std::make_shared<const Bytes>(
        with_exif_orientation(*encode_jpeg(noise(c.sw, c.sh), c.sw, c.sh, 90), c.orientation));
    r.png = true;
    r.crop_rect = c.crop;
    r.output_size = c.size;
    r.filter_enabled = c.filter ? 1 : 0;
    r.colour_matrix = sepia;
    auto out = image_process_output(r);
    ASSERT_TRUE(out.has_value()) << out.error().message;

    auto whole = vantrel_image_colour::image_colour_to_srgb(*r.source);
    ASSERT_TRUE(whole.has_value());
    const std::uint32_t W = whole->width, H = whole->height;
    const Bytes all = whole->to_rgba8();
    // Repeats the crop's clamping independently: the corner is moved inside first, then the size
    // is cut to what remains, with at least one pixel left.
    const std::uint32_t x = std::min(c.crop.x, W - 1), y = std::min(c.crop.y, H - 1);
    const std::uint32_t w = std::max(std::min(c.crop.width, W - x), 1u), h = std::max(std::min(c.crop.height, H - y), 1u);
    Bytes want(std::size_t(w) * h * 4);
    for (std::uint32_t row = 0; row < h; ++row)
      std::copy_n(&all[(std::size_t(y + row) * W + x) * 4], std::size_t(w) * 4, &want[std::size_t(row) * w * 4]);
    // The filter must come before the resize. It works in linear light and clamps, while the
    // resize mixes stored bytes, so swapping them would change the result.
    if (c.filter) apply_colour_matrix(want, sepia);
    std::uint32_t ww = w, wh = h;
    // ww and wh are set inside the argument list, but w and h stay unchanged for the rectangle
    // check below.
    if (c.size) want = lanczos3_resize_rgba8(want, w, h, ww = c.size->width, wh = c.size->height);
    ASSERT_EQ(out->width, ww);
    ASSERT_EQ(out->height, wh);
    EXPECT_EQ(out->normalised_rect, (std::array<float, 4>{float(x) / W, float(y) / H, float(w) / W, float(h) / H}));
    const Bytes got = decode(*out);
    ASSERT_EQ(got.size(), want.size());
    // One level of difference is allowed for rounding. ASSERT ends the test at the first bad byte
    // instead of reporting thousands.
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_NEAR(got[i], want[i], 1) << "byte " << i;
  }
}

}  // namespace
}  // namespace qim::vantrel_image_processing
