/*
 * Checks what image_rgba8_new accepts and refuses, and that a refusal arrives as an error message
 * whose exact text is compared.
 */
#include "vantrel_image/rgba_image.h"

#include <gtest/gtest.h>

namespace qim::vantrel_image {
namespace {

// No pixel bytes match a 0x0 size, so this is a success, with a real id above zero and a non-null,
// empty pixel buffer.
TEST(RgbaImage, EmptyImageIsValidAndTakesAnId) {
  auto image = image_rgba8_new(0, 0, false, {});
  ASSERT_TRUE(image.has_value());
  EXPECT_GT(image->id, 0u);
  EXPECT_EQ(image->width, 0u);
  EXPECT_TRUE(image->pixels->empty());
}

// 32768 x 32768 x 4 is 2^32, one more than 32 bits can hold.
TEST(RgbaImage, RejectsSizesWhoseByteCountLeaves32Bits) {
  auto image = image_rgba8_new(32768, 32768, false, {});
  ASSERT_FALSE(image.has_value());
  EXPECT_EQ(image.error().message, "image dimensions overflowed RGBA8 buffer length");
}

TEST(RgbaImage, RejectsMismatchedByteCountNamingBothLengths) {
  auto image = image_rgba8_new(2, 2, false, std::vector<std::uint8_t>(15));
  ASSERT_FALSE(image.has_value());
  EXPECT_EQ(image.error().message, "image pixel buffer length 15 does not match expected RGBA8 length 16");
}

// The refused build sits between two good ones, so a spent id would show as a gap.
TEST(RgbaImage, FailedBuildConsumesNoIdAndClonesShareIdAndPixels) {
  auto first = image_rgba8_new(1, 1, true, {1, 2, 3, 4});
  ASSERT_TRUE(image_rgba8_new(1, 1, false, {1}).has_value() == false);
  auto second = image_rgba8_new(1, 1, false, {5, 6, 7, 8});
  ASSERT_TRUE(first && second);
  EXPECT_EQ(second->id, first->id + 1);
  EXPECT_TRUE(first->alpha_mask);
  RgbaImage clone = *second;
  EXPECT_EQ(clone.id, second->id);
  EXPECT_EQ(clone.pixels.get(), second->pixels.get());
}

}  // namespace
}  // namespace qim::vantrel_image
