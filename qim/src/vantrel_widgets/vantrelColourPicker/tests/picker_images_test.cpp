/*
 * Checks the pixel data behind the free colour editor: the saturation and value square, its hue
 * key and the three bars. Images are read as rows of four-byte pixels, and the corners and ends
 * are compared with known colours or with hsv_to_rgb.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelColourPicker/picker_images.h"
#include "vantrel_widgets/vantrelColourPicker/vantrel_colour_picker.h"

namespace qim::vantrel_widgets::vantrel_colour_picker {
namespace {

// Reads red, green and blue at a pixel index, not a byte offset, and expects the fourth byte,
// alpha, to be opaque. An index past the end throws from at().
RgbBytes pixel(const std::vector<std::uint8_t>& px, std::size_t index) {
  EXPECT_EQ(px.at(index * 4 + 3), 255);
  return {px.at(index * 4), px.at(index * 4 + 1), px.at(index * 4 + 2)};
}

// Keys are twice the wrapped hue, rounded: 10.2 gives 20.4 and so 20, 359.8 gives 719.6, which
// rounds to 720 and wraps to 0, and -0.5 is 359.5, key 719.
TEST(PickerImages, HueKeysAreHalfDegrees) {
  struct Case {
    float hue;
    std::uint32_t key;
  } cases[] = {{0, 0}, {10.2f, 20}, {10.3f, 21}, {359.8f, 0}, {-0.5f, 719}, {720.25f, 1}};
  for (const auto& c : cases) EXPECT_EQ(square_hue_key(c.hue), c.key) << c.hue;
}

TEST(PickerImages, CornersAndEndsShowTheirColours) {
  const auto square = square_image_pixels(240);  // hue 120: green
  ASSERT_EQ(square.size(), kSquarePixels * kSquarePixels * 4);
  EXPECT_EQ(pixel(square, 0), (RgbBytes{253, 254, 253}));                      // top left: nearly white
  EXPECT_EQ(pixel(square, kSquarePixels - 1), (RgbBytes{1, 254, 1}));          // top right: nearly pure
  EXPECT_EQ(pixel(square, kSquarePixels * kSquarePixels - 1), (RgbBytes{0, 1, 0}));  // bottom right: nearly black

  const auto hue = hue_bar_pixels();
  ASSERT_EQ(hue.size(), kBarPixels * 4);
  // The hue bar is sampled at pixel centres, 1.875 degrees apart: 0.5 × 1.875 = 0.9375, and 64.5 ×
  // 1.875 = 120.9375. The saturation and value bars below are expected to reach their exact end
  // colours instead.
  EXPECT_EQ(pixel(hue, 0), hsv_to_rgb(0.9375f, 1, 1));
  EXPECT_EQ(pixel(hue, 64), hsv_to_rgb(120.9375f, 1, 1));

  const auto saturation = saturation_bar_pixels(0, 1);
  EXPECT_EQ(pixel(saturation, 0), (RgbBytes{255, 0, 0}));
  EXPECT_EQ(pixel(saturation, kBarPixels - 1), (RgbBytes{255, 255, 255}));

  const auto value = value_bar_pixels(240, 0.5f);
  EXPECT_EQ(pixel(value, 0), hsv_to_rgb(240, 0.5f, 1));
  EXPECT_EQ(pixel(value, kBarPixels - 1), (RgbBytes{0, 0, 0}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_colour_picker
