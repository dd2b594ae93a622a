/*
 * Draws boxes into a display list, then inspects the rectangle or image it received, the returned
 * label area and single mask pixels. The mask cache belongs to the whole process and is shared by
 * these tests, so they compare its size before and after a call or fill it up themselves, and do
 * not assume it starts empty.
 */
#include <gtest/gtest.h>

#include "vantrel_image/rgba_image.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox.h"
#include "vantrel_widgets/vantrelCalendar/eventbox/eventbox_raster.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

// At 1000 × 800 one window unit is 500 px across and 400 px down, the divisors box_px uses.
const LayoutContext kViewport{1000.0f, 800.0f, 1.0f};
const std::array<float, 3> kBlue{0.1f, 0.3f, 0.8f};

/// A box of `w` × `h` device pixels at the window's centre.
Rect box_px(float w, float h) { return Rect{0.0f, 0.0f, w / 500.0f, h / 400.0f}; }

// Pixels lie row by row with four bytes each, alpha last.
std::uint8_t alpha_at(const vantrel_image::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  return (*image.pixels)[(static_cast<std::size_t>(y) * image.width + x) * 4 + 3];
}

TEST(EventBox, BoxThatEndsInTheRowIsARoundedRectangle) {
  DisplayList list;
  // Taken before drawing, so the last check shows that a plain box adds no mask. The scale of 2
  // used here turns the corner radius of 3 into 6.
  const std::size_t masks = event_box_mask_cache_size();
  const Rect box = box_px(120, 16);
  const Rect inner = rasterise_event_box(list, box, false, false, 16.0f, LayoutContext{1000, 800, 2.0f}, kBlue);
  EXPECT_EQ(inner, box);
  ASSERT_EQ(list.boxes.size(), 1u);
  EXPECT_TRUE(list.images.empty());
  EXPECT_EQ(list.boxes[0].corner_radii, (std::array<float, 4>{6, 6, 6, 6}));
  EXPECT_EQ(list.boxes[0].fill, (std::array<float, 4>{0.1f, 0.3f, 0.8f, 1.0f}));
  EXPECT_EQ(event_box_mask_cache_size(), masks);
}

TEST(EventBox, ContinuedBoxIsAMaskWithItsTipAtTheRightEdgeMidway) {
  DisplayList list;
  const Rect box = box_px(100, 16);
  const Rect inner = rasterise_event_box(list, box, false, true, 16.0f, kViewport, kBlue);
  // The notch is half a lane, 8 px: the label stops 8 px before the box's end.
  EXPECT_FLOAT_EQ(inner.min_x(), box.min_x());
  EXPECT_NEAR(inner.max_x(), box.max_x() - 8.0f / 500.0f, 1e-6f);
  EXPECT_EQ(inner.height, box.height);
  ASSERT_EQ(list.images.size(), 1u);
  EXPECT_TRUE(list.boxes.empty());
  EXPECT_EQ(list.images[0].rect, box);
  EXPECT_EQ(list.images[0].tint, (std::array<float, 4>{0.1f, 0.3f, 0.8f, 1.0f}));
  const auto& mask = *list.images[0].image;
  ASSERT_EQ(mask.width, 100u);
  ASSERT_EQ(mask.height, 16u);
  EXPECT_TRUE(mask.alpha_mask);
  // The point reaches the last column at mid height and nowhere else.
  EXPECT_GT(alpha_at(mask, 99, 7), 40);
  EXPECT_NEAR(alpha_at(mask, 99, 7), alpha_at(mask, 99, 8), 2);
  // The upper slanted edge runs from (92, 0) to (100, 8), so in row 3 the shape ends near column
  // 96, and in row 0 near column 93. The lower edge mirrors it.
  EXPECT_EQ(alpha_at(mask, 99, 3), 0);
  EXPECT_EQ(alpha_at(mask, 99, 12), 0);
  EXPECT_EQ(alpha_at(mask, 95, 0), 0);
  EXPECT_EQ(alpha_at(mask, 95, 15), 0);
  // Square left end with rounded corners, solid inside.
  EXPECT_EQ(alpha_at(mask, 0, 8), 255);
  EXPECT_LT(alpha_at(mask, 0, 0), 160);
  EXPECT_EQ(alpha_at(mask, 50, 0), 255);
  EXPECT_EQ(alpha_at(mask, 90, 8), 255);
  // White, premultiplied: colour equals coverage.
  EXPECT_EQ((*mask.pixels)[(7 * 100 + 99) * 4], alpha_at(mask, 99, 7));
}

TEST(EventBox, LongMaskEqualsTheWholeOutlineRendered) {
  DisplayList list;
  rasterise_event_box(list, box_px(400, 16), true, true, 16.0f, kViewport, kBlue);
  ASSERT_EQ(list.images.size(), 1u);
  const auto& mask = *list.images[0].image;
  // Written out by hand, it must match the key the drawing call makes: notch 8 is half the lane of
  // 16, radius 3 the corner at scale 1. At 400 px the drawn mask is pieced together from two ends,
  // and it has to equal the single rendering byte for byte.
  const EventBoxMaskKey key{400, 16, 8, 3, true, true};
  const auto whole = rasterise_outline_strip(event_box_outline(key), 400, 16, 0);
  ASSERT_EQ(mask.pixels->size(), whole.size());
  EXPECT_EQ(*mask.pixels, whole);
  EXPECT_GT(alpha_at(mask, 0, 7), 40) << "tip at the left edge";
  EXPECT_GT(alpha_at(mask, 399, 8), 40) << "tip at the right edge";
}

TEST(EventBox, EqualBoxesShareOneMaskWhateverTheirColour) {
  DisplayList list;
  const Rect box = box_px(77, 16);
  rasterise_event_box(list, box, true, false, 16.0f, kViewport, kBlue);
  // Counted after the first box, so the second must be served from the cache to leave the number
  // unchanged.
  const std::size_t masks = event_box_mask_cache_size();
  rasterise_event_box(list, box.moved(0.2f, 0.1f), true, false, 16.0f, kViewport, {1, 0, 0});
  ASSERT_EQ(list.images.size(), 2u);
  // Compares pointers: the very same mask, though the second box is red and lies elsewhere.
  EXPECT_EQ(list.images[0].image, list.images[1].image);
  EXPECT_EQ(event_box_mask_cache_size(), masks);
  rasterise_event_box(list, box, false, true, 16.0f, kViewport, kBlue);
  EXPECT_NE(list.images[2].image, list.images[0].image) << "the other end continued";
}

TEST(EventBox, BoxWithoutInnerWidthDrawsNothing) {
  DisplayList list;
  // With no width the notch is capped at 0 as well, so the inner width is 0 and the call returns
  // before drawing.
  const Rect inner = rasterise_event_box(list, box_px(0, 16), true, true, 16.0f, kViewport, kBlue);
  EXPECT_LE(inner.width, 0.0f);
  EXPECT_TRUE(list.draws_nothing());
}

TEST(EventBox, MaskCacheEmptiesWhenFull) {
  DisplayList list;
  float width = 1000.0f;
  // Every pass uses a new width and so adds one mask, which brings the cache to exactly 256
  // whatever earlier tests left in it. The box after the loop has another new width; it empties
  // the cache and remains as its sole entry.
  while (event_box_mask_cache_size() < 256) {
    rasterise_event_box(list, box_px(width, 12), true, false, 12.0f, kViewport, kBlue);
    width += 1.0f;
  }
  rasterise_event_box(list, box_px(width, 12), true, false, 12.0f, kViewport, kBlue);
  EXPECT_EQ(event_box_mask_cache_size(), 1u);
  EXPECT_NE(list.images.back().image, nullptr) << "the new mask is still drawn";
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
