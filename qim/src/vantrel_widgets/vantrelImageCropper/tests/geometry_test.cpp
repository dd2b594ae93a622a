// The view and selection rules on a decoded picture in a 720 x 640 cropper.

#include <cmath>

#include "vantrel_widgets/vantrelImageCropper/state/cropper_geometry.h"
#include "vantrel_widgets/vantrelImageCropper/tests/cropper_fixture.h"

namespace qim::vantrel_widgets::vantrel_image_cropper::testing {
namespace {

TEST_F(CropperTest, ZoomSliderMapsAroundTheFitZoom) {
  make();
  load(png_of(200, 100));
  // The slider has two straight parts that meet at 0.25, the fit zoom: below it the factor runs
  // from 0.2 to 1, above it from 1 to 6. Position 0.625 is halfway along the upper part, (0.625 -
  // 0.25) / 0.75 = 0.5, so 1 + 0.5 * 5 = 3.5. Near the joint the slider sticks: 0.26 would give
  // about 1.07 by the formula but must give 1.
  const struct {
    float position, factor;
  } cases[] = {{0, 0.2f}, {0.24f, 1}, {0.26f, 1}, {1, 6}, {0.625f, 3.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    auto s = handle->borrow();
    image_cropper_set_zoom(*s, s->fit_zoom * 2);  // start away from every target
    image_cropper_set_zoom_fraction(*s, c.position);
    EXPECT_NEAR(s->zoom / s->fit_zoom, c.factor, 1e-4);
    // Reading the position back inverts the mapping, except that the two sticking positions come
    // back as 0.25.
    EXPECT_NEAR(zoom_slider_position(*s), c.position == 0.24f || c.position == 0.26f ? 0.25f : c.position, 1e-4);
  }
}

TEST_F(CropperTest, LockedRotationRoundsToFifteenDegreeSteps) {
  make();
  load(png_of(200, 100));
  {
    // The borrow is confined to this block so that the presses below can reach the state through
    // the widget.
    auto s = handle->borrow();
    s->rotation_snap = true;
    // The turning point is 7.5: 7 rounds back to 0, which is no change and returns false, while 8
    // rounds up to 15.
    EXPECT_FALSE(image_cropper_set_rotation(*s, 7));
    EXPECT_EQ(s->rotation_degrees, 0);
    EXPECT_TRUE(image_cropper_set_rotation(*s, 8));
    EXPECT_EQ(s->rotation_degrees, 15);
    EXPECT_TRUE(s->rotation_on_step);
    // With the step off, 22 is kept as given and becomes the odd angle that Lock has to round.
    s->rotation_snap = false;
    image_cropper_set_rotation(*s, 22);
  }
  // Turning Lock on rounds 22 to its step; turning it off keeps 15.
  const CropPoint lock{698, 434};
  // The first press turns Lock on and the second turns it off, both ending at 15 for different
  // reasons.
  for (int turn = 0; turn < 2; ++turn) {
    ASSERT_TRUE(press(lock));
    EXPECT_TRUE(release(lock));
    EXPECT_EQ(handle->borrow()->rotation_degrees, 15);
  }
  EXPECT_FALSE(handle->borrow()->rotation_snap);
}

TEST_F(CropperTest, RotationAndZoomKeepTheSelectionOverTheSameContent) {
  make();
  load(png_of(200, 100));
  auto s = handle->borrow();
  const auto before = image_cropper_selection_corners(*s, *s->selection);
  // Corners 0 and 2 lie on a diagonal, so their midpoint is the selection's centre in the picture
  // at any rotation. The centre is what has to stay put; the corners themselves are not compared.
  const CropPoint centre_before{((*before)[0].x + (*before)[2].x) / 2, ((*before)[0].y + (*before)[2].y) / 2};
  image_cropper_set_rotation(*s, 33);
  image_cropper_set_zoom(*s, s->zoom * 1.7f);
  const auto after = image_cropper_selection_corners(*s, *s->selection);
  EXPECT_NEAR(((*after)[0].x + (*after)[2].x) / 2, centre_before.x, 1e-2);
  EXPECT_NEAR(((*after)[0].y + (*after)[2].y) / 2, centre_before.y, 1e-2);
}

TEST_F(CropperTest, LockedAspectRangesKeepTheirRatioThroughResizes) {
  for (const float ratio : {1.0f, 3.0f}) {
    SCOPED_TRACE(ratio);
    ImageCropperConfig config;
    // A range whose ends are equal leaves one permitted ratio.
    config.aspect_range = std::pair{ratio, ratio};
    config.aspect_locked = true;
    make(config);
    load(png_of(200, 100));
    const CropBox first = *handle->borrow()->selection;
    EXPECT_NEAR(first.width / first.height, ratio, 1e-3);
    const CropPoint corner{first.right(), first.bottom()};
    ASSERT_TRUE(press(corner));
    // The drag is 37 by 11, which fits neither 1:1 nor 3:1. Following the pointer on both axes
    // would break the ratio, so the resize has to correct the size.
    drag({corner.x - 37, corner.y - 11});
    release({corner.x - 37, corner.y - 11});
    const CropBox resized = *handle->borrow()->selection;
    EXPECT_LT(resized.width, first.width);
    EXPECT_NEAR(resized.width / resized.height, ratio, 1e-3);
    // Leaves no worker of this cropper running when the next round makes another.
    join_cropper_workers();
  }
}

TEST_F(CropperTest, UnrotatedCropBoxIsTheSelectionFlooredAndCeiledInSourcePixels) {
  make();
  load(png_of(2000, 1000));  // previewed at 1536 x 768
  auto s = handle->borrow();
  ASSERT_EQ(s->preview_size, (std::pair<std::uint32_t, std::uint32_t>{1536, 768}));
  s->selection = CropBox{100.3f, 50.7f, 200.2f, 100.1f};
  const auto spec = image_cropper_crop_rect(*s);
  ASSERT_TRUE(spec);
  // One scale serves both axes, as 2000 / 1536 and 1000 / 768 are both about 1.302.
  const double rx = 2000.0 / 1536, z = s->zoom;
  const CropPoint c = s->layout->image_viewport.centre();
  // Goes from widget to source pixels: the distance from the viewport's centre divided by the
  // zoom, plus the pan, is a preview position, and rx scales that to the full picture.
  const auto source = [&](float widget, float centre, float pan) { return ((widget - centre) / z + pan) * rx; };
  EXPECT_EQ(spec->x, std::uint32_t(std::floor(source(100.3f, c.x, s->pan.x))));
  EXPECT_EQ(spec->y, std::uint32_t(std::floor(source(50.7f, c.y, s->pan.y))));
  // The far edges are 100.3 + 200.2 = 300.5 and 50.7 + 100.1 = 150.8. They round up while the near
  // edges round down, so a partly covered source pixel is included.
  EXPECT_EQ(spec->x + spec->width, std::uint32_t(std::ceil(source(300.5f, c.x, s->pan.x))));
  EXPECT_EQ(spec->y + spec->height, std::uint32_t(std::ceil(source(150.8f, c.y, s->pan.y))));
  EXPECT_FALSE(spec->rotated);
}

TEST_F(CropperTest, ASmallViewportMoveKeepsTheSelectionALargerOneReprojectsIt) {
  make();
  load(png_of(200, 100));
  auto s = handle->borrow();
  s->selection = CropBox{200, 100, 150, 120};
  // Measured before any move, as the reference for the reprojection at the end.
  const auto content = image_cropper_selection_corners(*s, *s->selection);
  CropperLayout moved = *s->layout;
  moved.image_viewport.x += 0.01f;
  image_cropper_apply_layout(*s, moved);
  // Exact equality: a shift of 0.01 must not rewrite the selection, or repeated layouts could make
  // it creep.
  EXPECT_EQ(*s->selection, (CropBox{200, 100, 150, 120}));
  // Adds to the earlier 0.01, which the selection did not follow; the tolerance of 0.05 below has
  // room for that leftover.
  moved.image_viewport.x += 30;
  moved.image_viewport.width -= 60;
  image_cropper_apply_layout(*s, moved);
  EXPECT_NE(*s->selection, (CropBox{200, 100, 150, 120}));
  const auto reprojected = image_cropper_selection_corners(*s, *s->selection);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR((*reprojected)[k].x, (*content)[k].x, 0.05f);
    EXPECT_NEAR((*reprojected)[k].y, (*content)[k].y, 0.05f);
  }
}

TEST(CropperConfig, RefusesAnEmptyOrNonFiniteAspectRange) {
  // Comparing the ends catches the first range alone. NaN makes every ordering test false, and 1
  // to infinity is in order, so both need a test for finite values.
  const std::pair<float, float> bad[] = {{2, 1}, {NAN, 1}, {1, INFINITY}};
  for (const auto& range : bad) {
    ImageCropperConfig config;
    config.aspect_range = range;
    EXPECT_FALSE(image_cropper_new(config)) << range.first << " " << range.second;
  }
}

TEST(CropperSelectionRules, ClampsStayDefinedWhenTheRoomIsSmallerThanTheMinimum) {
  // When the room is smaller than the minimum size, a clamp's lower bound would lie above its
  // upper one, so the bounds need an order of precedence.
  ImageCropperState s;
  // A stage under one pixel and an anchor with no room beside it.
  const CropBox tiny = image_cropper_clamp_selection(s, {0, 0, 50, 50}, {0, 0, 0.5f, 0.5f});
  EXPECT_TRUE(std::isfinite(tiny.width) && std::isfinite(tiny.x));
  // The point at 98 is 2 away from the stage's edge at 100. The result must stay inside that edge
  // and still be at least 1 wide.
  const CropBox resized = image_cropper_resize_from_corner(s, {5, 5}, {98, 98}, 3, {0, 0, 100, 100}, SizeSource::Free);
  EXPECT_LE(resized.right(), 100);
  EXPECT_LE(resized.bottom(), 100);
  EXPECT_GE(resized.width, 1);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_cropper::testing
