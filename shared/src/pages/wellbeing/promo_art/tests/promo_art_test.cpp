/*
 * Checks the stored pictures by reading fixed offsets of their PNG headers, and the decoded ones
 * by comparing image pointers, including a first use from two threads at once.
 */
#include "pages/wellbeing/promo_art/promo_art.h"

#include <gtest/gtest.h>

#include <thread>

namespace qim_app_shared::pages::wellbeing {
namespace {

// Reads a big-endian number: the bytes 00 00 03 C0 give 3 * 256 + 192 = 960. The caller must make
// sure that four bytes exist from `at` on.
std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 | std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(PromoArt, StoredPngsHaveTheirSizesAndFormats) {
  constexpr std::uint8_t kRgb = 2, kRgba = 6;
  struct Case {
    PromoPicture picture;
    std::uint32_t width, height;
    std::uint8_t colour_type;
  };
  const Case cases[] = {{PromoPicture::QuitSmoking, 960, 260, kRgb},
                        {PromoPicture::Exercise, 960, 260, kRgb},
                        {PromoPicture::Sleep, 960, 260, kRgb},
                        {PromoPicture::Wellbeing, 720, 384, kRgba}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.picture));
    auto png = promo_art_png(c.picture);
    // The 8 signature bytes and the 25 of the IHDR chunk make 33, so every offset read below
    // exists.
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(png[0], 0x89);
    EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
    EXPECT_EQ(be32(png, 16), c.width);
    EXPECT_EQ(be32(png, 20), c.height);
    EXPECT_EQ(png[24], 8) << "bit depth";
    EXPECT_EQ(png[25], c.colour_type);
  }
}

TEST(PromoArt, DecodesOnceAndSharesTheImage) {
  PromoImage seen[2];
  // Each thread writes its own element, and both are joined before either is read.
  std::thread a([&] { seen[0] = exercise_promo_art(); });
  std::thread b([&] { seen[1] = exercise_promo_art(); });
  a.join();
  b.join();
  // Two null pointers would also compare equal, so the image is checked first.
  ASSERT_TRUE(seen[0]);
  EXPECT_EQ(seen[0].get(), seen[1].get());
  EXPECT_EQ(exercise_promo_art().get(), seen[0].get());
  EXPECT_EQ(seen[0]->width, 960u);
  EXPECT_EQ(seen[0]->height, 260u);
  auto plant = wellbeing_promo_art();
  EXPECT_EQ(plant->width, 720u);
  EXPECT_NE(plant.get(), quit_smoking_promo_art().get());
  EXPECT_NE(sleep_promo_art().get(), quit_smoking_promo_art().get());
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
