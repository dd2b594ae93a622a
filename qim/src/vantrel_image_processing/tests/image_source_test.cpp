/*
 * Checks image decoding by the sizes, pixels, log lines and refusals it gives, with pictures built
 * in memory instead of read from disk. Grey PNM buffers serve where size or format matters, while
 * encoded JPEG and PNG data serve where pixel content matters. Previews are compared with
 * worked-out sizes, with a full decode averaged down, and with the straight-alpha bytes that went
 * into the encoder. The origin passed beside the bytes decides which formats are accepted, so the
 * PNM pictures that must decode are passed as Local.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/log.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_processing/image_source.h"
#include "vantrel_image_processing/resampling.h"
#include "vantrel_image_processing/tests/exif_jpeg.h"

namespace qim::vantrel_image_processing {
namespace {

using Bytes = std::vector<std::uint8_t>;

/// Binary grey PNM: quick to build at any size.
Bytes grey_pnm(std::uint32_t w, std::uint32_t h, std::uint8_t value = 128) {
  // The text header ends with the maximum value 255 and a single newline; raw samples follow at
  // once, one byte each, so a 2x2 picture adds 4 bytes.
  const std::string header = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
  Bytes b(header.begin(), header.end());
  b.resize(b.size() + std::size_t(w) * h, value);
  return b;
}

// The longer side comes down to max and the other follows in proportion, rounded but at least 1:
// 161x100 at 160 gives 100 * 160 / 161 = 99.4, so 99, and 10000x1 keeps a height of 1. A picture
// that already fits is not enlarged. A max of 0 acts like 1, so 50x40 becomes 1x1.
TEST(ImageSource, PreviewSizes) {
  struct Case {
    std::uint32_t w, h, max, want_w, want_h;
  } cases[] = {
      {4000, 3000, 1536, 1536, 1152}, {3000, 4000, 160, 120, 160}, {160, 100, 160, 160, 100},
      {161, 100, 160, 160, 99},       {10000, 1, 160, 160, 1},     {50, 40, 0, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " max " + std::to_string(c.max));
    auto p = image_decode_preview(grey_pnm(c.w, c.h), c.max, ImageOrigin::Local);
    ASSERT_TRUE(p.has_value()) << p.error().message;
    EXPECT_EQ(p->original_width, c.w);
    EXPECT_EQ(p->original_height, c.h);
    EXPECT_EQ(p->width, c.want_w);
    EXPECT_EQ(p->height, c.want_h);
    // An assertion rather than an expectation, because pixel 0 is read next and an empty buffer
    // must stop the test first.
    ASSERT_EQ(p->pixels.size(), std::size_t(c.want_w) * c.want_h * 4);
    EXPECT_EQ(p->pixels[0], 128);  // an even picture stays even when averaged
  }
}

TEST(ImageSource, PreviewOfALargeJpegIsTheWholePictureAveraged) {
  // A photograph-like picture: smooth shading with a hard edge.
  const std::uint32_t w = 640, h = 400;
  Bytes rgba(std::size_t(w) * h * 4);
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      std::uint8_t* p = &rgba[(std::size_t(y) * w + x) * 4];
      // Red grows with x and green with y, so a mirrored or turned preview differs nearly
      // everywhere. Blue jumps from 40 to 220 at x = 213, which is the hard edge.
      p[0] = std::uint8_t(x * 255 / w), p[1] = std::uint8_t(y * 255 / h), p[2] = x < w / 3 ? 40 : 220, p[3] = 255;
    }
  const Bytes plain = *encode_jpeg(rgba, w, h, 90);
  // Wanted sizes are those after turning: orientation 6 shows 400x640, which at max 100 becomes
  // 62.5x100 and rounds to 63x100. The last max of 1000 exceeds both sides, so the size stays
  // 400x640.
  struct Case {
    int orientation;
    std::uint32_t max, want_w, want_h;
  } cases[] = {{1, 100, 100, 63}, {6, 100, 63, 100}, {3, 300, 300, 188}, {8, 1000, 400, 640}};
  for (const auto& c : cases) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation) + " max " + std::to_string(c.max));
    const Bytes file = with_exif_orientation(plain, c.orientation);
    auto p = image_decode_preview(file, c.max, ImageOrigin::Local);
    ASSERT_TRUE(p.has_value()) << p.error().message;
    // EXIF orientations 5 to 8 swap the axes, so the original size is reported as displayed, not
    // as stored.
    const bool turned = c.orientation >= 5;
    EXPECT_EQ(p->original_width, turned ? h : w);
    EXPECT_EQ(p->original_height, turned ? w : h);
    ASSERT_EQ(p->width, c.want_w);
    ASSERT_EQ(p->height, c.want_h);
    // The whole picture decoded and averaged down shows the same.
    auto whole = vantrel_image_colour::image_colour_to_srgb(file);
    ASSERT_TRUE(whole.has_value());
    const Bytes want = area_thumbnail(*whole, c.want_w, c.want_h).to_rgba8();
    ASSERT_EQ(p->pixels.size(), want.size());
    int worst = 0;
    double total = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const int d = std::abs(int(p->pixels[i]) - int(want[i]));
      worst = std::max(worst, d);
      total += d;
    }
    // Reduced JPEG scales ring a little at hard edges; a shifted or turned
    // preview would be off everywhere.
    EXPECT_LE(worst, 40);
    EXPECT_LE(total / double(want.size()), 0.3);
  }
}

// The full decode multiplies colour by alpha in linear light: white at alpha 128 is 128 / 255 =
// 0.502, which encodes to 188, where multiplying the encoded bytes would give 128. The opaque
// second pixel stays as it is.
TEST(ImageSource, FullDecodePremultipliesAndPreviewStaysStraight) {
  const Bytes rgba = {255, 255, 255, 128, 10, 20, 30, 255};
  auto png = encode_png(rgba, 2, 1);
  ASSERT_TRUE(png.has_value());
  auto full = decode_image_source(*png, ImageOrigin::Network);
  ASSERT_TRUE(full.has_value()) << full.error().message;
  EXPECT_EQ(*(*full)->pixels, (Bytes{188, 188, 188, 128, 10, 20, 30, 255}));
  auto preview = image_decode_preview(*png, 10, ImageOrigin::Network);
  ASSERT_TRUE(preview.has_value());
  // A max of 10 exceeds the 2x1 picture, so nothing is resampled and the bytes must come back
  // exactly.
  EXPECT_EQ(preview->pixels, rgba);
  auto bounded = decode_image_source_bounded(*png, 10, ImageOrigin::Network);
  ASSERT_TRUE(bounded.has_value());
  EXPECT_EQ(*(*bounded)->pixels, *(*full)->pixels);
  // Equal pixels do not mean a shared identity: each of the two decodes has its own id.
  EXPECT_NE((*bounded)->id, (*full)->id);
}

TEST(ImageSource, BoundedDecodeLogsPreviewThenBoundedLine) {
  std::vector<std::string> lines;
  log::set_max_level(log::Level::Info);
  log::set_sink([&](const log::Record& r) {
    if (r.target == "qim::vantrel_image_processing") lines.emplace_back(r.message);
  });
  auto image = decode_image_source_bounded(grey_pnm(300, 200), 150, ImageOrigin::Local);
  // The sink holds a reference to the local lines, so it is removed before the first assertion
  // that could leave the test early.
  log::set_sink({});
  ASSERT_TRUE(image.has_value());
  ASSERT_EQ(lines.size(), 2u);
  // Searching backwards from position 0 is a starts-with test. Byte counts and elapsed times are
  // left out of the comparison because they are not fixed by the test.
  EXPECT_EQ(lines[0].rfind("image processing: preview decoded backend=native bytes=", 0), 0u);
  EXPECT_NE(lines[0].find(" original=300x200 preview=150x100 elapsed_ms="), std::string::npos);
  EXPECT_EQ(lines[1].rfind("image processing: bounded image source decoded bytes=", 0), 0u);
  EXPECT_NE(lines[1].find(" original=300x200 output=150x100 max_dimension=150 elapsed_ms="), std::string::npos);
}

// The same 2x2 bytes decode as Local, which shows that the refusal comes from the origin and not
// from damaged data.
TEST(ImageSource, NetworkBytesAreLimitedToCommonFormats) {
  auto refused = decode_image_source(grey_pnm(2, 2), ImageOrigin::Network);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "The image format Pnm is not accepted from the network");
  EXPECT_TRUE(decode_image_source(grey_pnm(2, 2), ImageOrigin::Local).has_value());
}

}  // namespace
}  // namespace qim::vantrel_image_processing
