/*
 * Checks icon_prepare_image on SVG text and on path commands, looking at the pixels, the per-size
 * cache and the exact error text, then checks the colour conversions. Each test builds its own
 * IconSource, so cache counts start at zero and image ids are compared within a single icon.
 */
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "vantrel_icon/icon_source.h"
#include "vantrel_icon/linear_colour.h"

namespace qim::vantrel_icon {
namespace {

// The path covers the whole view box, so a transparent pixel in a result can only be margin. The
// fill is dark so that white output shows the drawing's own colour was replaced.
constexpr std::string_view kSquare =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 960 960"><path fill="#1f1f1f" d="M0 0h960v960H0z"/></svg>)";

// Rows are read as tightly packed, four bytes a pixel with alpha last: (5, 5) in an image 20 wide
// is byte (5 * 20 + 5) * 4 + 3 = 423. The caller keeps x and y inside the image.
std::uint8_t alpha_at(const vantrel_image::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  return (*image.pixels)[(std::size_t(y) * image.width + x) * 4 + 3];
}

TEST(IconPrepare, FitsAndCentresWithoutStretching) {
  IconSource icon("square", kSquare, false);
  auto full = icon_prepare_image(icon, icon_size(24, 24));
  ASSERT_TRUE(full.has_value());
  for (std::uint32_t i = 0; i < 24; ++i) EXPECT_EQ(alpha_at(**full, i, i), 255);
  // The square fits 20 x 10 as 10 x 10, leaving (20 - 10) / 2 = 5 empty columns on each side, so
  // columns 5 to 14 are covered.
  auto wide = icon_prepare_image(icon, icon_size(20, 10));
  ASSERT_TRUE(wide.has_value());
  EXPECT_EQ(alpha_at(**wide, 4, 5), 0);
  EXPECT_EQ(alpha_at(**wide, 5, 5), 255);
  EXPECT_EQ(alpha_at(**wide, 14, 5), 255);
  EXPECT_EQ(alpha_at(**wide, 15, 5), 0);
  // A dark monochrome drawing comes out as white coverage.
  const auto* px = &(*(*full)->pixels)[0];
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 255);
  EXPECT_EQ(px[2], 255);
  EXPECT_FALSE((*full)->alpha_mask);
}

TEST(IconPrepare, ClampsSizesAndCachesPerSize) {
  IconSource icon("square", kSquare, false);
  auto tiny = icon_prepare_image(icon, icon_size(0, 0));
  ASSERT_TRUE(tiny.has_value());
  EXPECT_EQ((*tiny)->width, 1u);
  EXPECT_EQ((*tiny)->height, 1u);
  auto first = icon_prepare_image(icon, icon_size(10, 10));
  EXPECT_EQ((*icon_prepare_image(icon, icon_size(10, 10)))->id, (*first)->id);
  // Fill to 32 sizes, then a 33rd empties the map.
  for (std::uint32_t s = 11; s < 11 + 30; ++s) ASSERT_TRUE(icon_prepare_image(icon, icon_size(s, 3)).has_value());
  // The 1 x 1 and 10 x 10 images plus the 30 widths 11 to 40 make 32; the repeated 10 x 10 request
  // adds no entry.
  EXPECT_EQ(icon.cached_sizes(), 32u);
  ASSERT_TRUE(icon_prepare_image(icon, icon_size(99, 3)).has_value());
  EXPECT_EQ(icon.cached_sizes(), 1u);
  auto again = icon_prepare_image(icon, icon_size(10, 10));
  // The 10 x 10 entry went when the map was emptied, so the image is made anew under another id.
  // An id therefore identifies one prepared image, not an icon and size.
  EXPECT_NE((*again)->id, (*first)->id);
}

TEST(IconPrepare, OversizedRequestsFailInsteadOfCrashing) {
  IconSource icon("square", kSquare, false);
  auto huge = icon_prepare_image(icon, icon_size(70000, 70000));  // each side clamps to 65535
  ASSERT_FALSE(huge.has_value());
  EXPECT_EQ(huge.error().message, "image dimensions overflowed RGBA8 buffer length");
  // Wider than the 2D rasteriser's largest canvas, though small in pixels.
  auto wide = icon_prepare_image(icon, icon_size(65535, 1));
  ASSERT_FALSE(wide.has_value());
  // The canvas is four times the request on each side: 65535 x 1 becomes 262140 x 4.
  EXPECT_EQ(wide.error().message, "icon canvas 262140x4 for 'square' could not be created");
  EXPECT_EQ(icon.cached_sizes(), 0u);
}

// Both threads may ask before anything is cached, yet they must end up with the same image. Each
// writes its own array element and both are joined before the comparison, so the ids need no lock.
TEST(IconPrepare, ConcurrentFirstRequestsAgreeOnOneImage) {
  IconSource icon("square", kSquare, false);
  std::uint64_t ids[2] = {0, 0};
  std::thread a([&] { ids[0] = (*icon_prepare_image(icon, icon_size(40, 40)))->id; });
  std::thread b([&] { ids[1] = (*icon_prepare_image(icon, icon_size(40, 40)))->id; });
  a.join();
  b.join();
  EXPECT_EQ(ids[0], ids[1]);
}

TEST(IconPrepare, MulticolourKeepsColourAndErrorsAreReported) {
  IconSource red("red", std::string_view(R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"><rect width="4" height="4" fill="#ff0000"/></svg>)"), true);
  auto image = icon_prepare_image(red, icon_size(8, 8));
  ASSERT_TRUE(image.has_value());
  const auto* px = &(*(*image)->pixels)[0];
  EXPECT_EQ(px[0], 255);
  EXPECT_EQ(px[1], 0);
  EXPECT_EQ(px[3], 255);

  IconSource broken("broken", std::string_view("<svg"), false);
  auto err = icon_prepare_image(broken, icon_size(8, 8));
  ASSERT_FALSE(err.has_value());
  // rfind from position 0 is a prefix test, which leaves the parser's own wording after the colon
  // unchecked.
  EXPECT_EQ(err.error().message.rfind("failed to parse SVG for 'broken': ", 0), 0u);
  EXPECT_EQ(broken.cached_sizes(), 0u);
}

TEST(IconPrepare, PathIcons) {
  using T = IconCommandTag;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  IconPath square = {{T::MoveTo, {0, 0}}, {T::LineTo, {10, 0}}, {T::LineTo, {10, 10}}, {T::LineTo, {0, 10}}, {T::Close}};
  IconSource filled("filled", {square}, {10, 10});
  auto image = icon_prepare_image(filled, icon_size(8, 8));
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE((*image)->alpha_mask);
  EXPECT_EQ(alpha_at(**image, 4, 4), 255);

  // A view box side of zero or less is refused, and so is a path that only moves or has a NaN in a
  // line or curve, even when its other segments are sound. An icon with no paths at all is
  // accepted and draws nothing.
  struct Case {
    std::vector<IconPath> paths;
    std::array<float, 2> view_box;
    const char* error;  // nullptr: a transparent image
  } cases[] = {
      {{square}, {0, 10}, "icon 'p' has a non-positive viewport"},
      {{square}, {10, -1}, "icon 'p' has a non-positive viewport"},
      {{IconPath{}}, {10, 10}, "icon path builder finished empty"},
      {{IconPath{{T::MoveTo, {1, 1}}, {T::MoveTo, {2, 2}}}}, {10, 10}, "icon path builder finished empty"},
      {{IconPath{{T::MoveTo, {0, 0}}, {T::LineTo, {nan, 5}}, {T::LineTo, {10, 10}}, {T::Close}}},
       {10, 10},
       "icon path builder finished empty"},
      {{IconPath{{T::MoveTo, {0, 0}}, {T::CubicTo, {nan, 0, 5, 5, 10, 10}}, {T::LineTo, {0, 10}}}},
       {10, 10},
       "icon path builder finished empty"},
      {{}, {10, 10}, nullptr},
  };
  for (const auto& c : cases) {
    IconSource icon("p", c.paths, c.view_box);
    auto r = icon_prepare_image(icon, icon_size(8, 8));
    if (c.error) {
      ASSERT_FALSE(r.has_value());
      EXPECT_EQ(r.error().message, c.error);
    } else {
      ASSERT_TRUE(r.has_value());
      // Starting at 3 in steps of 4 visits the alpha bytes alone.
      for (std::size_t i = 3; i < (*r)->pixels->size(); i += 4) EXPECT_EQ((*(*r)->pixels)[i], 0);
    }
  }
}

TEST(LinearColour, ParsesPacksAndUnpacks) {
  EXPECT_EQ(colour_parse_linear_rgb("#ffffff"), (std::array<float, 3>{1, 1, 1}));
  EXPECT_EQ(colour_parse_linear_rgb(" 000000 "), (std::array<float, 3>{0, 0, 0}));
  EXPECT_NEAR((*colour_parse_linear_rgb("#808080"))[0], 0.2159f, 1e-4);
  EXPECT_EQ((*colour_parse_linear_rgba("#FFFFFF"))[3], 1.0f);
  for (const char* bad : {"#fff", "#gggggg", "", "#1234567"}) EXPECT_FALSE(colour_parse_linear_rgb(bad)) << bad;
  // Red 1 fills the low byte with 0xFF, and alpha 0.5 * 255 = 127.5 is rounded up to 0x80 in the
  // top byte.
  EXPECT_EQ(colour_pack_srgb8({1, 0, 0, 0.5f}), 0x800000FFu);
  auto back = colour_unpack_linear(0x800000FFu);
  EXPECT_EQ(back[0], 1.0f);
  EXPECT_EQ(back[1], 0.0f);
  // The alpha byte 0x80 comes back as 128 / 255 = 0.50196, so the 0.5 packed above does not
  // survive the round trip exactly.
  EXPECT_NEAR(back[3], 0.50196f, 1e-5);
}

}  // namespace
}  // namespace qim::vantrel_icon
