/*
 * Checks the image box without a window: each test builds a box, hands it pictures, controls or a
 * loading state, and reads back geometry, draw primitives or queued overlay commands. Time comes
 * from a clock the test advances by hand, so fades and waits are examined at exact instants and
 * nothing sleeps. Rectangles are in normalised units with x and y at the centre, which is why
 * passing a control's x and y to a hit test strikes its middle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_overlay/image_box/vantrel_image_box.h"

namespace qim::vantrel_widgets::vantrel_image_box::api {
namespace {

using namespace std::chrono;
using vantrel_overlay::runtime::CommandKind;

// Every byte gets `value`, alpha included, so two calls with the same arguments give separate
// images with equal pixels. The size is multiplied as size_t to keep large sides from wrapping in
// 32 bits.
Image picture(std::uint32_t w, std::uint32_t h, std::uint8_t value = 90) {
  auto made = qim::vantrel_image::image_rgba8_new(w, h, false, std::vector<std::uint8_t>(std::size_t(w) * h * 4, value));
  return std::make_shared<const qim::vantrel_image::RgbaImage>(*made);
}

// 1000 px cover the normalised range -1 to 1, so one unit is 500 px; the checks below multiply by
// 500 to compare in pixels.
const LayoutContext kCtx{1000, 1000, 1};
const Rect kBox{0, 0, 0.6f, 0.2f};  // 300 × 100 px

// The box's clock captures `this`, so a Clocked must stay where it was built; a copy's box would
// go on reading the first one's `now`.
struct Clocked {
  Instant now{seconds(100)};
  VantrelImageBox box;
  Clocked() { box.clock = [this] { return now; }; }
};

// Cover crops through uv while the rectangle stays the box. A 600 × 100 picture in 300 × 100 shows
// half its width: focal x 0 gives u 0 to 0.5, and 0.5 gives 0.25 to 0.75. A square there shows a
// third of its height, so focal y 1 gives v 2/3 to 1. Natural does not shrink: 400 px stay 400 in
// a box 100 high.
TEST(ImageBoxFit, RulesPlaceThePictureAndCutTheTexture) {
  struct Case {
    const char* what;
    ImageBoxFit fit;
    std::uint32_t iw, ih;
    std::array<float, 2> focal;
    float w_px, h_px;
    std::array<float, 4> uv;
  } cases[] = {
      {"contain centres a square", ImageBoxFit::Contain, 1024, 1024, {0.5f, 0.5f}, 100, 100, {0, 0, 1, 1}},
      {"cover on the left edge", ImageBoxFit::Cover, 600, 100, {0, 0}, 300, 100, {0, 0, 0.5f, 1}},
      {"cover keeps the focal point", ImageBoxFit::Cover, 600, 100, {0.5f, 0}, 300, 100, {0.25f, 0, 0.75f, 1}},
      {"cover of a tall picture at the bottom", ImageBoxFit::Cover, 100, 100, {1, 1}, 300, 100, {0, 2.0f / 3, 1, 1}},
      {"cover of the box's own aspect is whole", ImageBoxFit::Cover, 30, 10, {1, 0}, 300, 100, {0, 0, 1, 1}},
      {"stretch fills", ImageBoxFit::Stretch, 10, 40, {0.5f, 0.5f}, 300, 100, {0, 0, 1, 1}},
      {"natural is one pixel per pixel", ImageBoxFit::Natural, 40, 400, {0.5f, 0.5f}, 40, 400, {0, 0, 1, 1}},
      {"zero width fills whatever the rule", ImageBoxFit::Contain, 0, 40, {0.5f, 0.5f}, 300, 100, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const PictureGeometry g = fit_picture(c.fit, c.iw, c.ih, kBox, kCtx, c.focal);
    EXPECT_NEAR(g.rect.width * 500, c.w_px, 0.01f) << c.what;
    EXPECT_NEAR(g.rect.height * 500, c.h_px, 0.01f) << c.what;
    EXPECT_EQ(g.rect.x, 0.0f) << c.what;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(g.uv[i], c.uv[i], 1e-5f) << c.what << " uv " << i;
  }
}

TEST(VantrelImageBox, RendersThePictureRoundedAndFadingIn) {
  Clocked t;
  t.box.fit = ImageBoxFit::Contain;
  t.box.surface_decoration = WidgetDecoration::uniform({0, 0, 0, 1}, 1, 80);
  t.box.set_image(picture(1024, 1024));
  // Renders into a fresh list on each call and returns the primitive by value, since the list dies
  // with the lambda.
  const auto picture_of = [&] {
    DisplayList list;
    t.box.render(list, kBox, kCtx);
    EXPECT_EQ(list.images.size(), 1u);
    return list.images.at(0);
  };
  EXPECT_EQ(picture_of().reserved_byte, 1);  // waiting: hidden, still referenced
  t.now += milliseconds(200);
  const ImagePrimitive mid = picture_of();
  EXPECT_GT(mid.tint[3], 0.0f);
  EXPECT_LT(mid.tint[3], 1.0f);
  t.now += milliseconds(90);
  const ImagePrimitive done = picture_of();
  EXPECT_FLOAT_EQ(done.tint[3], 1.0f);
  EXPECT_NEAR(done.rect.width * 500, 100, 0.01f);
  // The asked radius of 80 is limited to half the drawn 100 px square, not half the 300 px box.
  EXPECT_EQ(done.corner_radii, (std::array<float, 4>{50, 50, 50, 50}));
}

TEST(VantrelImageBox, SamePictureAgainStartsNoFade) {
  Clocked t;
  EXPECT_FALSE(t.box.set_image(nullptr));
  EXPECT_TRUE(t.box.set_image(picture(4, 4)));
  t.now += seconds(1);
  // Sameness goes by pixels, not by pointer, so handing over a reloaded copy does not make the
  // picture blink; one differing value, 91 for 90, does restart the fade.
  EXPECT_FALSE(t.box.set_image(picture(4, 4)));  // equal pixels, another image
  EXPECT_EQ(t.box.fade_progress(t.now), 1.0f);
  EXPECT_FALSE(t.box.next_deadline().has_value());
  EXPECT_TRUE(t.box.set_image(picture(4, 4, 91)));
  EXPECT_EQ(t.box.fade_progress(t.now), 0.0f);
  // While a fade is pending the box asks to be woken in 1/120 s.
  EXPECT_EQ(*t.box.next_deadline() - t.now, nanoseconds(8'333'333));
}

TEST(VantrelImageBox, LoadingVeilsThenHandsOverToThePicture) {
  Clocked t;
  t.box.add_control("edit", 1, nullptr, true);
  EXPECT_TRUE(t.box.set_loading(true));
  EXPECT_EQ(t.box.loading_opacity(t.now), 1.0f);
  // Taken once and reused at the end: the veil blocks hits on the control but does not change
  // where it sits.
  const auto rects = t.box.control_rects(kBox, kCtx);
  EXPECT_FALSE(t.box.hit_control(rects[0]->x, rects[0]->y, kBox, kCtx).has_value());
  EXPECT_TRUE(t.box.set_loading(false));
  EXPECT_EQ(t.box.loading_opacity(t.now), 0.0f);  // no picture: no fade
  EXPECT_FALSE(t.box.loading_since.has_value());

  // The picture arrives while loading is still on, so ending the load has something to fade to:
  // the veil is still full after 100 ms and gone by 300 ms.
  t.box.set_loading(true);
  t.box.set_image(picture(4, 4));
  t.box.set_loading(false);
  t.now += milliseconds(100);
  EXPECT_EQ(t.box.loading_opacity(t.now), 1.0f);
  t.now += milliseconds(200);
  EXPECT_EQ(t.box.loading_opacity(t.now), 0.0f);
  EXPECT_TRUE(t.box.hit_control(rects[0]->x, rects[0]->y, kBox, kCtx).has_value());
}

TEST(VantrelImageBox, TapOpensTheFullViewOnlyOnceThePictureShows) {
  Clocked t;
  t.box.opens_full_view = true;
  t.box.overlay = vantrel_overlay::runtime::overlay_runtime_new();
  t.box.set_image(picture(8, 8));
  t.now += milliseconds(200);
  EXPECT_FALSE(t.box.tap(0, 0, kBox, kCtx));
  // Nothing builds an overlay frame here, so an opened view would remain visible as a queued
  // command.
  EXPECT_TRUE(t.box.overlay->runtime->commands.empty());
  t.now += milliseconds(90);
  EXPECT_TRUE(t.box.tap(0, 0, kBox, kCtx));
  ASSERT_EQ(t.box.overlay->runtime->commands.size(), 1u);
  EXPECT_EQ(t.box.overlay->runtime->commands.front().kind, CommandKind::OpenView);
  vantrel_overlay::runtime::overlay_runtime_release(*t.box.overlay);
}

// Rectangles are indexed by the order controls were added, and a hidden one keeps its index but
// takes no room: "delete" sits 34 px left of "edit", directly beside it.
TEST(VantrelImageBox, ControlsShareCornersAndTheLastAddedWins) {
  Clocked t;
  int taps = 0;
  t.box.add_control("edit", 1, [&] { ++taps; }, true);
  t.box.add_control("hidden", 1, nullptr, false);
  t.box.add_control("delete", 1, [&] { taps += 10; }, true);
  const auto rects = t.box.control_rects(kBox, kCtx);
  ASSERT_TRUE(rects[0] && rects[2]);
  EXPECT_FALSE(rects[1].has_value());
  EXPECT_NEAR((rects[0]->x - rects[2]->x) * 500, 34, 1e-3f);
  EXPECT_NEAR((kBox.max_x() - rects[0]->max_x()) * 500, 8, 1e-3f);

  // A press and release on one control runs its action.
  EXPECT_TRUE(t.box.pointer_down(rects[2]->x, rects[2]->y, kBox, kCtx));
  EXPECT_TRUE(t.box.pointer_up(rects[2]->x, rects[2]->y, kBox, kCtx));
  // 10 rather than 1 or 11 shows that only the action of "delete" ran, and once.
  EXPECT_EQ(taps, 10);

  // In a box 44 px wide the first controls of the two top corners coincide:
  // the one added last is hit.
  Clocked narrow;
  narrow.box.add_control("a", 0, nullptr, true);
  narrow.box.add_control("b", 1, nullptr, true);
  // 0.088 × 500 is 44 px; the 8 px inset on both sides leaves 28 px, where the two controls
  // overlap exactly.
  const Rect small{0, 0, 0.088f, 0.2f};
  const auto overlap = narrow.box.control_rects(small, kCtx);
  EXPECT_NEAR(overlap[0]->x, overlap[1]->x, 1e-6f);
  EXPECT_EQ(narrow.box.hit_control(overlap[0]->x, overlap[0]->y, small, kCtx), std::optional<std::size_t>(1));

  // Index 0 is "edit"; hiding the hovered control must also drop the hover, which would otherwise
  // point at something not drawn.
  t.box.hover = 0;
  t.box.set_control_visible("edit", false);
  EXPECT_FALSE(t.box.hover.has_value());
}

// Each coordinate is held to 0 to 1, and NaN becomes the centre, 0.5. The answer tells whether the
// stored point changed: (0.5, 7) becomes (0.5, 1), which is already there, so it is false.
TEST(VantrelImageBox, FocalPointIsCleaned) {
  Clocked t;
  EXPECT_TRUE(t.box.set_focal_point(-3, 0.25f));
  EXPECT_EQ(t.box.focal_point, (std::array<float, 2>{0, 0.25f}));
  EXPECT_TRUE(t.box.set_focal_point(NAN, 2));
  EXPECT_EQ(t.box.focal_point, (std::array<float, 2>{0.5f, 1}));
  EXPECT_FALSE(t.box.set_focal_point(0.5f, 7));
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_image_box::api
