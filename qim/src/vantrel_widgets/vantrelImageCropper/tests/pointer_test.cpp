// Presses, drags and releases on a cropper holding a picture.

#include "vantrel_widgets/vantrelImageCropper/mod/cropper_pointer.h"
#include "vantrel_widgets/vantrelImageCropper/tests/cropper_fixture.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {
namespace {

TEST_F(CropperTest, CornerHandlesReachTwelvePixels) {
  make();
  load(png_of(200, 100));
  // The selection covers 200 to 400 by 100 to 250. The reach is counted per axis: (188, 88) is 12
  // off on both and still resizes, although it is about 17 away in a straight line. Half a pixel
  // further the press is outside the selection and pans. (300, 175) is the exact centre, where the
  // anchor sits.
  const struct {
    CropPoint press;
    std::optional<CropperDragKind> kind;
  } cases[] = {
      {{188, 88}, CropperDragKind::Resize},
      {{187.5f, 87.5f}, CropperDragKind::Pan},
      {{412, 262}, CropperDragKind::Resize},
      {{300, 175}, CropperDragKind::Anchor},
      {{250, 120}, CropperDragKind::Move},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.press.x);
    handle->borrow()->selection = CropBox{200, 100, 200, 150};
    ASSERT_TRUE(press(c.press));
    // Copied out, so the state is free again when the release comes.
    const auto d = handle->borrow()->drag;
    ASSERT_EQ(d.has_value(), c.kind.has_value());
    EXPECT_EQ(d->kind, *c.kind);
    release(c.press);
  }
}

TEST_F(CropperTest, AStripPressPicksItsChipUnlessItScrolled) {
  width = 400;
  make();
  load(png_of(200, 100));
  EXPECT_FLOAT_EQ(handle->borrow()->strip_scroll.maximum, 296);
  // Four pixels still count as a tap, five as a scroll. The scroll moves the strip by the full 5
  // and leaves the filter alone.
  gesture({170, 520}, {174, 520});  // Sepia, moved 4
  EXPECT_EQ(handle->borrow()->filter.tag, 2u);
  gesture({240, 520}, {235, 520});  // Warm, moved 5: a scroll
  EXPECT_EQ(handle->borrow()->filter.tag, 2u);
  EXPECT_NEAR(handle->borrow()->strip_scroll.offset, 5, 1e-3);
  gesture({240, 520}, {240, 520});  // now over Warm shifted by 5
  EXPECT_EQ(handle->borrow()->filter.tag, 3u);
}

TEST_F(CropperTest, AControlActsOnlyWhenReleasedOverItself) {
  make();
  load(png_of(200, 100));
  const CropPoint zoom_in{706, 474}, zoom_out{14, 474};
  const float before = handle->borrow()->zoom;
  // Neither button may act: one was pressed but not released on, the other the reverse.
  gesture(zoom_in, zoom_out);
  EXPECT_EQ(handle->borrow()->zoom, before);
  gesture(zoom_in, zoom_in);
  EXPECT_GT(handle->borrow()->zoom, before);
}

TEST_F(CropperTest, FillPicksTheFilteredColourUnderTheCrosshair) {
  make();
  load(*vantrel_image_processing::encode_png(pixels(40, 20, [](auto, auto) { return std::array<std::uint8_t, 4>{255, 0, 0, 255}; }),
                                             40, 20));
  {
    auto s = handle->borrow();
    s->fill_pick_mode = true;
    s->filter = CropFilter{1, {}};  // Greyscale: 0.2126 of full red, back in sRGB
  }
  // Two of the points are near the widget's corners, so the cursor does not depend on being over
  // the picture.
  for (const CropPoint p : {CropPoint{1, 1}, CropPoint{360, 196}, CropPoint{700, 630}}) {
    const auto [x, y] = at(p);
    EXPECT_EQ(widget->pointer_hover(x, y, local(), ctx), CursorKind::Crosshair);
  }
  EXPECT_TRUE(press({360, 196}));
  auto s = handle->borrow();
  // The weighting happens in linear light: 0.2126 encodes to about 0.498 in sRGB, which is 127.
  // Weighting the sRGB byte directly would give 54.
  EXPECT_EQ(s->fill_colour, (Rgba8{127, 127, 127, 255}));
  EXPECT_FALSE(s->fill_pick_mode);
}

TEST_F(CropperTest, FillOutsideThePictureChangesNothing) {
  make();
  load(png_of(200, 20));  // a wide strip: the stage above it is empty
  handle->borrow()->fill_pick_mode = true;
  // The press is consumed although it picks nothing, and the mode stays on for another try.
  EXPECT_TRUE(press({360, 20}));
  auto s = handle->borrow();
  EXPECT_FALSE(s->fill_colour);
  EXPECT_TRUE(s->fill_pick_mode);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
