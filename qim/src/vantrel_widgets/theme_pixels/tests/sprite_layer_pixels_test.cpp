// Sprites drawn by the OpenGL renderer one by one, and the same sprites
// composited into a SpriteLayer and drawn as one image: the frames read back
// must agree pixel for pixel, to within the layer's 8-bit storage.

#include <gtest/gtest.h>

#include <cmath>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_controller/display_list/texture_origin.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"
#include "vantrel_widgets/painting/rotated_image.h"
#include "vantrel_widgets/painting/sprite_layer.h"

namespace qim::vantrel_widgets::sprite_layer_pixels {
namespace {

using namespace vantrel_controller;

constexpr std::uint32_t kW = 160, kH = 120;

/// A soft 8 × 8 disc of coverage.
std::shared_ptr<const vantrel_image::RgbaImage> disc() {
  std::vector<std::uint8_t> px(8 * 8 * 4, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const float d = std::hypot(x - 3.5f, y - 3.5f);
      px[(y * 8 + x) * 4 + 3] = static_cast<std::uint8_t>(std::clamp(255.0f * (4.2f - d) / 2.0f, 0.0f, 255.0f));
    }
  return std::make_shared<const vantrel_image::RgbaImage>(*vantrel_image::image_rgba8_new(8, 8, true, std::move(px)));
}

/// Draws a fixed set of sprites over itself, one by one or as one layer.
class Sprites final : public VantrelWidget {
 public:
  explicit Sprites(bool layered) : m_layered(layered) {}
  WidgetTypeId type_id() const override { return widget_type_id("tests::Sprites"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::Sprites"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override {
    DisplayList sprites;
    const auto image = disc();
    const auto quad = [&](float x, float y, float w, float h, std::array<float, 4> tint, std::array<float, 4> uv) {
      ImagePrimitive p;
      p.rect = Rect{local.x + ctx.px_to_units_x(x), local.y - ctx.px_to_units_y(y), ctx.px_to_units_x(w),
                    ctx.px_to_units_y(h)};
      p.tint = tint;
      set_texture_rect(p, uv);
      p.image = image;
      sprites.images.push_back(std::move(p));
    };
    // Offsets from the widget's centre in px, y down: fractional places and
    // sizes, overlaps of different greys and alphas, part of the mask.
    quad(-20.3f, -10.6f, 17.4f, 13.2f, {0.3f, 0.3f, 0.3f, 1}, {0, 0, 1, 1});
    quad(-12.7f, -6.2f, 20.5f, 20.5f, {0.8f, 0.8f, 0.8f, 0.6f}, {0, 0, 1, 1});
    quad(14.1f, 8.9f, 6.3f, 9.8f, {0.05f, 0.05f, 0.05f, 0.9f}, {0.25f, 0, 0.75f, 1});
    // Turned sprites clipped to the widget, one reaching past its edge.
    push_turned_image(sprites, image, {local.x + ctx.px_to_units_x(5), local.y - ctx.px_to_units_y(2)}, {24, 11},
                      0.5f, 0.866f, ctx, {0.6f, 0.6f, 0.6f, 0.8f}, TurnedQuadSampling{{0, 0, 1, 1}, local});
    push_turned_image(sprites, image, {local.x + ctx.px_to_units_x(-34), local.y - ctx.px_to_units_y(20)}, {18, 18},
                      -0.7f, 0.714f, ctx, {1, 1, 1, 1}, TurnedQuadSampling{{0, 0, 1, 1}, local});
    if (m_layered)
      m_layer.present(sprites.images, local, ctx, out);
    else
      out.images = std::move(sprites.images);
  }

 private:
  bool m_layered;
  SpriteLayer m_layer;
};

/// The frame of the sprites widget placed with its top-left at (x, y) px, 80 × 56 px.
std::vector<std::uint8_t> frame_of(vantrel_renderer::testing::GlSceneFrame& frame, bool layered, float x, float y) {
  auto c = controller_new({kW, kH, 1});
  const Rect box{(2 * x + 80) / kW - 1, 1 - (2 * y + 56) / kH, 160.0f / kW, 112.0f / kH};
  controller_insert_widget(*c, std::nullopt, box, {}, std::make_unique<Sprites>(layered));
  controller_ensure_layout(*c);
  return frame.draw(controller_build_scene(*c), {0.9f, 0.85f, 0.7f});
}

struct Difference {
  int largest = 0;         // in any channel of any pixel
  std::size_t pixels = 0;  // pixels differing at all
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  for (std::size_t i = 0; i < a.size(); i += 4) {
    int most = 0;
    for (int c = 0; c < 3; ++c) most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
    d.largest = std::max(d.largest, most);
    d.pixels += most > 0;
  }
  return d;
}

TEST(SpriteLayerPixels, TheLayerShowsWhatTheSpritesDrawnOneByOneShow) {
  vantrel_renderer::testing::GlSceneFrame frame(kW, kH);
  ASSERT_TRUE(frame.context) << frame.context.error().message;
  const auto direct = frame_of(frame, false, 40, 30);
  const auto layered = frame_of(frame, true, 40, 30);
  ASSERT_FALSE(frame.health->lost_reason());
  ASSERT_EQ(direct.size(), layered.size());
  const auto background = vantrel_renderer::testing::pixel_rgb(direct, kW, 2, 2);
  std::size_t drawn = 0;
  for (std::uint32_t y = 0; y < kH; ++y)
    for (std::uint32_t x = 0; x < kW; ++x) drawn += vantrel_renderer::testing::pixel_rgb(direct, kW, x, y) != background;
  ASSERT_GT(drawn, 800u) << "the sprites must cover a good part of the widget";
  EXPECT_LE(compare(direct, layered).largest, 2);
}

TEST(SpriteLayerPixels, ALayerOffTheGridIsCopiedToTheNearestWholePixels) {
  // A layer whose box starts a fraction of a pixel off the window's grid is
  // moved onto it, not resampled: the same pixels as on the grid, moved by the whole pixel nearest.
  vantrel_renderer::testing::GlSceneFrame frame(kW, kH);
  ASSERT_TRUE(frame.context) << frame.context.error().message;
  const auto on_grid = frame_of(frame, true, 40, 30);
  const auto near_left = frame_of(frame, true, 40.3f, 29.8f);
  const auto near_right = frame_of(frame, true, 40.6f, 30.2f);
  // Resampled a third of a pixel off, the sprites' edges would change by
  // tens of levels; copied, a level at most (the sampler's rounding).
  EXPECT_LE(compare(on_grid, near_left).largest, 1);
  const auto moved = frame_of(frame, true, 41, 30);
  EXPECT_LE(compare(moved, near_right).largest, 1);
  EXPECT_GT(compare(on_grid, moved).pixels, 0u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::sprite_layer_pixels
