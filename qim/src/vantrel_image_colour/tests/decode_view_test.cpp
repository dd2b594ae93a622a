/*
 * Checks decoding through a DecodeView against a full decode of the same JPEG, which serves as the
 * reference. Each test encodes a picture in memory, decodes it whole, decodes it again through a
 * view and compares matching places in the two RGBA8 buffers. The crop test demands equal bytes,
 * while the reduced test allows a small difference because its pixels stand for larger areas. Crop
 * positions are measured in the whole decode's output.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "vantrel_image_colour/colour_to_srgb.h"
#include "vantrel_image_colour/tests/fixtures.h"

namespace qim::vantrel_image_colour {
namespace {

using fixtures::Bytes;

/// Busy enough that any misplaced block or column shows.
Bytes textured(std::uint32_t w, std::uint32_t h, int components) {
  Bytes b;
  // Rows first, with components interleaved, as jpeg() reads them. The x * y term breaks up the
  // straight gradient: x 2, y 3, component 1 gives 14 + 39 + 50 + 6 = 109.
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x)
      for (int c = 0; c < components; ++c) b.push_back(std::uint8_t((x * 7 + y * 13 + c * 50 + (x * y) % 31) & 0xFF));
  return b;
}

TEST(DecodeView, ACropDecodesTheSamePixelsAsTheWholePicture) {
  struct Source {
    int components, orientation;
    bool progressive, subsampled;
  } sources[] = {
      {3, 1, false, false}, {3, 1, false, true}, {3, 2, false, true}, {3, 3, true, true}, {3, 4, false, false},
      {3, 5, false, true},  {3, 6, false, true}, {3, 7, true, false}, {3, 8, false, true}, {1, 6, false, false},
      {4, 1, false, false},
  };
  // Against 70 x 45 these are an inner rectangle, a single pixel, one running over the right and
  // bottom edges, the whole picture, and one starting beyond the right edge.
  const PictureRect crops[] = {{13, 9, 30, 20}, {33, 17, 1, 1}, {60, 40, 100, 100}, {0, 0, 70, 45}, {500, 3, 2, 2}};
  for (const auto& s : sources) {
    const Bytes file = fixtures::jpeg(70, 45, s.components, textured(70, 45, s.components), {}, s.orientation,
                                      s.progressive, s.subsampled);
    auto whole = image_colour_to_srgb(file);
    ASSERT_TRUE(whole.has_value()) << whole.error().message;
    const std::vector<std::uint8_t> want = whole->to_rgba8();
    for (const PictureRect& crop : crops) {
      SCOPED_TRACE("components " + std::to_string(s.components) + " orientation " + std::to_string(s.orientation) +
                   " subsampled " + std::to_string(s.subsampled) + " crop at " + std::to_string(crop.x) + "," +
                   std::to_string(crop.y));
      DecodeView view;
      view.crop = crop;
      auto part = image_colour_to_srgb_view(file, ImageOrigin::Local, view);
      ASSERT_TRUE(part.has_value()) << part.error().message;
      EXPECT_EQ(part->full_width, whole->width);
      EXPECT_EQ(part->full_height, whole->height);
      const PictureRect need = clamp_crop(crop, whole->width, whole->height);
      // A view may return more than was asked, but it must cover the clamped crop. These four stop
      // the test on failure because the loops below subtract left and top unsigned and index the
      // part's buffer without further checks.
      ASSERT_LE(part->left, need.x);
      ASSERT_LE(part->top, need.y);
      ASSERT_GE(part->left + part->picture.width, need.x + need.width);
      ASSERT_GE(part->top + part->picture.height, need.y + need.height);
      const std::vector<std::uint8_t> got = part->picture.to_rgba8();
      for (std::uint32_t y = need.y; y < need.y + need.height; ++y)
        for (std::uint32_t x = need.x; x < need.x + need.width; ++x)
          for (int c = 0; c < 4; ++c) {
            // The part has its own origin and row length. With left 8, top 8 and width 40, pixel
            // 13,9 starts at (1 * 40 + 5) * 4 = 180, but at (9 * 70 + 13) * 4 = 2572 in a 70-wide
            // whole.
            const std::size_t at = (std::size_t(y - part->top) * part->picture.width + (x - part->left)) * 4 + c;
            ASSERT_EQ(got[at], want[(std::size_t(y) * whole->width + x) * 4 + c]) << "pixel " << x << "," << y;
          }
    }
  }
}

TEST(DecodeView, AReducedDecodeKeepsTheFileSizeAndTheWayUp) {
  // Four flat quadrants: red, green / blue, white.
  const std::uint32_t w = 320, h = 200;
  Bytes rgb;
  for (std::uint32_t y = 0; y < h; ++y)
    for (std::uint32_t x = 0; x < w; ++x) {
      const bool right = x >= w / 2, bottom = y >= h / 2;
      const Bytes px = !bottom ? (right ? Bytes{0, 255, 0} : Bytes{255, 0, 0}) : (right ? Bytes{255, 255, 255} : Bytes{0, 0, 255});
      rgb.insert(rgb.end(), px.begin(), px.end());
    }
  // The four EXIF turns without mirroring; 6 and 8 swap width and height.
  for (int orientation : {1, 3, 6, 8}) {
    SCOPED_TRACE("orientation " + std::to_string(orientation));
    const Bytes file = fixtures::jpeg(w, h, 3, rgb, {}, orientation, false, true);
    auto whole = image_colour_to_srgb(file);
    ASSERT_TRUE(whole.has_value());
    DecodeView view;
    view.fit_side = 50;
    auto small = image_colour_to_srgb_view(file, ImageOrigin::Local, view);
    ASSERT_TRUE(small.has_value()) << small.error().message;
    EXPECT_EQ(small->full_width, whole->width);
    EXPECT_EQ(small->full_height, whole->height);
    const auto& p = small->picture;
    // Smaller than the file, never below the 50-pixel fit.
    EXPECT_LT(p.width, whole->width);
    EXPECT_GE(std::max(p.width, p.height), 50u);
    EXPECT_EQ(p.width > p.height, whole->width > whole->height);
    // Each quadrant's middle has the whole decode's colour there.
    const auto full = whole->to_rgba8(), reduced = p.to_rgba8();
    for (const auto& [fx, fy] : {std::pair{0.25, 0.25}, {0.75, 0.25}, {0.25, 0.75}, {0.75, 0.75}})
      for (int c = 0; c < 3; ++c) {
        // The row is cut to an integer before it is multiplied by the width. At height 50, 0.25
        // gives 12.5, and keeping the half would move the sample half a row sideways.
        const auto a = full[(std::size_t(fy * whole->height) * whole->width + std::size_t(fx * whole->width)) * 4 + c];
        const auto b = reduced[(std::size_t(fy * p.height) * p.width + std::size_t(fx * p.width)) * 4 + c];
        EXPECT_NEAR(a, b, 6) << fx << "," << fy << " channel " << c;
      }
  }
}

}  // namespace
}  // namespace qim::vantrel_image_colour
