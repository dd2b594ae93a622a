/*
 * Renders picture widgets into display lists and checks the layers that come out: the first holds
 * the picture at its drawn size, and a second appears when the decoration differs from the
 * default.
 */
#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelImage/vantrel_image.h"

namespace qim::vantrel_widgets::vantrel_image {
namespace {

// Every byte is 200, four bytes to a pixel; only the dimensions matter to these tests.
std::shared_ptr<const qim::vantrel_image::RgbaImage> picture(std::uint32_t w, std::uint32_t h) {
  auto made = qim::vantrel_image::image_rgba8_new(w, h, false, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200));
  return std::make_shared<const qim::vantrel_image::RgbaImage>(*made);
}

// The reference points into the list passed in, so the list must outlive its use.
const ImagePrimitive& only_picture(const DisplayList& list) {
  EXPECT_GE(list.layers.size(), 1u);
  EXPECT_EQ(list.layers[0].list.images.size(), 1u);
  return list.layers[0].list.images[0];
}

// A unit is 500 px here. The first rectangle is therefore 300 × 100 px, and a square picture is
// limited by the height to 100 × 100. An empty picture or an empty rectangle has no usable ratio,
// so the whole rectangle is expected.
TEST(VantrelImage, FitsOrStretchesThePictureCentred) {
  const LayoutContext ctx{1000, 1000, 1};
  struct Case {
    const char* what;
    std::uint32_t iw, ih;
    Rect rect;
    bool stretch;
    float w_px, h_px;
  } cases[] = {
      {"square in a wide rectangle", 1024, 1024, Rect{0.1f, -0.2f, 0.6f, 0.2f}, false, 100, 100},
      {"wide in a square", 200, 100, Rect{0, 0, 0.4f, 0.4f}, false, 200, 100},
      {"stretched fills the square", 100, 50, Rect{0, 0, 0.4f, 0.4f}, true, 200, 200},
      {"zero width fills the rectangle", 0, 50, Rect{0, 0, 0.6f, 0.2f}, false, 300, 100},
      {"zero-size rectangle", 100, 100, Rect{0, 0, 0, 0.2f}, false, 0, 100},
  };
  for (const Case& c : cases) {
    VantrelImage w(c.iw == 0 ? std::make_shared<const qim::vantrel_image::RgbaImage>() : picture(c.iw, c.ih));
    w.stretch = c.stretch;
    DisplayList list;
    w.render(list, c.rect, ctx);
    const LayerPrimitive& layer = list.layers.at(0);
    EXPECT_NEAR(layer.rect.width * 500, c.w_px, 0.01f) << c.what;
    EXPECT_NEAR(layer.rect.height * 500, c.h_px, 0.01f) << c.what;
    EXPECT_EQ(layer.rect.x, c.rect.x) << c.what;
    EXPECT_EQ(layer.rect.y, c.rect.y) << c.what;
    EXPECT_EQ(only_picture(list).rect.width, layer.rect.width) << c.what;
  }
}

TEST(VantrelImage, RadiiRoundThePictureAndTheBorderLiesOver) {
  const LayoutContext ctx{1000, 1000, 2};
  VantrelImage w(picture(1024, 1024));
  w.decoration.decoration.corner_radii = {-4, 10, 80, 30};
  w.tint = 0x00ffffffu;
  DisplayList list;
  w.render(list, Rect{0, 0, 0.6f, 0.2f}, ctx);  // a 100 × 100 px picture
  const ImagePrimitive& image = only_picture(list);
  // At scale 2 the radii become 0, 20, 160 and 60; the cap of half of 100 px brings the last two
  // to 50.
  EXPECT_EQ(image.corner_radii, (std::array<float, 4>{0, 20, 50, 50}));
  EXPECT_EQ(image.tint[3], 0.0f);  // transparent, still emitted
  // Radii without border sides still make a border layer over the picture.
  EXPECT_EQ(list.layers.size(), 2u);

  // A default decoration adds no border layer, which leaves the picture's layer alone.
  VantrelImage plain(picture(4, 4));
  DisplayList bare;
  plain.render(bare, Rect{0, 0, 0.6f, 0.2f}, ctx);
  EXPECT_EQ(bare.layers.size(), 1u);
}

TEST(PictureCornerRadii, CapAtHalfTheSmallerSide) {
  // The cap is 40 / 2 = 20. Scaling by 1.5 gives 150, 7.5, 0 and 45, so the first and last are cut
  // to 20.
  EXPECT_EQ(picture_corner_radii({100, 5, -1, 30}, 1.5f, 40, 200), (std::array<float, 4>{20, 7.5f, 0, 20}));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image
