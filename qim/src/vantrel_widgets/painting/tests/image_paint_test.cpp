/*
 * Checks that an image record and a rectangle become a display list of one image and no boxes,
 * with the tint unpacked into floats and the colour matrix, bias and scale left at their defaults.
 */
#include <gtest/gtest.h>

#include "vantrel_image/rgba_image.h"
#include "vantrel_widgets/painting/image_paint.h"
#include "vantrel_theme/theme.h"

namespace qim::vantrel_widgets {
namespace {

std::shared_ptr<const vantrel_image::RgbaImage> make_image(std::uint32_t w, std::uint32_t h, std::uint8_t value) {
  auto img = std::make_shared<vantrel_image::RgbaImage>();
  img->width = w;
  img->height = h;
  // Four bytes a pixel, so 3 × 3 gives 36; starting from std::size_t keeps the product from
  // wrapping in 32 bits.
  img->pixels = std::make_shared<const std::vector<std::uint8_t>>(std::size_t{w} * h * 4, value);
  return img;
}

TEST(ImageDisplayList, OneTintedImageWithTheRecordsCorners) {
  ImageRecord record{make_image(3, 3, 5), vantrel_theme::pack_rgba(255, 0, 51, 102), {1, 2, 3, 4}};
  const Rect rect{0.2f, 0.3f, 0.4f, 0.5f};
  const DisplayList list = image_display_list(record, rect);
  ASSERT_EQ(list.images.size(), 1u);
  EXPECT_TRUE(list.boxes.empty());
  const ImagePrimitive& img = list.images[0];
  EXPECT_EQ(img.rect, rect);
  EXPECT_EQ(img.image, record.image);
  // Bytes become fractions of 255: 51 gives 0.2 and 102 gives 0.4.
  EXPECT_EQ(img.tint, (std::array<float, 4>{1.0f, 0.0f, 0.2f, 0.4f}));
  EXPECT_EQ(img.corner_radii, record.corners);
  EXPECT_EQ(img.colour_matrix, ImagePrimitive{}.colour_matrix);
  EXPECT_EQ(img.colour_bias, ImagePrimitive{}.colour_bias);
  EXPECT_EQ(img.scale, (std::array<float, 2>{1.0f, 1.0f}));
}

}  // namespace
}  // namespace qim::vantrel_widgets
