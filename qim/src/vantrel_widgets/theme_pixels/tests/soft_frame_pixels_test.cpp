// Widget scenes drawn by the OpenGL renderer and by the renderer's CPU
// device, which draws a start's first frame: the frames read back must agree
// to within a level or two per channel, so the first frame never looks other
// than the frames after it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "demo_palettes.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_image/rgba_image.h"
#include "vantrel_renderer/soft/soft_instance.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"
#include "vantrel_widgets/painting/rotated_image.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCard/vantrel_card.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim::vantrel_widgets::soft_frame_pixels {
namespace {

using namespace vantrel_controller;
using vantrel_renderer::testing::GlSceneFrame;

constexpr std::uint32_t kW = 320, kH = 260;

Rect px_rect(float l, float t, float r, float b) {
  return Rect{(l + r) / kW - 1, 1 - (t + b) / kH, (r - l) / kW * 2, (b - t) / kH * 2};
}

/// Sprites turned and placed off the pixel grid, as the sign-in logo draws them.
class Sprites final : public VantrelWidget {
 public:
  WidgetTypeId type_id() const override { return widget_type_id("tests::SoftSprites"); }
  WidgetClass widget_class() const override { return WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::SoftSprites"; }
  void render(DisplayList& out, const Rect& local, const LayoutContext& ctx) override {
    std::vector<std::uint8_t> px(8 * 8 * 4, 0);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const float d = std::hypot(x - 3.5f, y - 3.5f);
        auto* p = &px[static_cast<std::size_t>((y * 8 + x) * 4)];
        p[0] = static_cast<std::uint8_t>(40 + 20 * x);
        p[1] = static_cast<std::uint8_t>(200 - 15 * y);
        p[2] = 120;
        p[3] = static_cast<std::uint8_t>(std::clamp(255.0f * (4.2f - d) / 2.0f, 0.0f, 255.0f));
      }
    const auto image =
        std::make_shared<const vantrel_image::RgbaImage>(*vantrel_image::image_rgba8_new(8, 8, false, std::move(px)));
    push_turned_image(out, image, {local.x + ctx.px_to_units_x(-20), local.y - ctx.px_to_units_y(-4)}, {30, 17},
                      0.5f, 0.866f, ctx, {1, 1, 1, 1}, TurnedQuadSampling{{0, 0, 1, 1}, local});
    push_turned_image(out, image, {local.x + ctx.px_to_units_x(16.3f), local.y - ctx.px_to_units_y(2.6f)}, {21, 21},
                      -0.7f, 0.714f, ctx, {0.8f, 0.8f, 0.8f, 0.7f}, TurnedQuadSampling{{0, 0, 1, 1}, local});
  }
};

/// A page of the widgets a first frame shows: labels of several sizes, a
/// text field, buttons, a checkbox, a card with a shadow and a rounded
/// border, a spinner and turned sprites.
VisualScene page_scene() {
  auto c = controller_new({kW, kH, 1});
  vantrel_flex::FlexLayout layout;
  layout.spacing = 6;
  layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
  const WidgetId column = controller_insert_widget(*c, std::nullopt, px_rect(12, 10, 170, 250), {},
                                                   std::make_unique<vantrel_flex::VantrelColumn>(layout));
  for (float size : {11.0f, 14.5f, 22.0f}) {
    auto label = std::make_unique<vantrel_label::VantrelLabel>("Sign in, Agy 0.9%");
    label->font_size = size;
    label->line_height = size * 1.3f;
    controller_insert_child(*c, column, px_rect(0, 0, 158, size * 1.4f), {}, std::move(label));
  }
  auto field = std::make_unique<vantrel_text_input::VantrelTextInput>();
  field->placeholder = "E-mail address";
  controller_insert_child(*c, column, px_rect(0, 0, 158, 34), {}, std::move(field));
  controller_insert_child(*c, column, px_rect(0, 0, 158, 34), {}, std::make_unique<vantrel_button::VantrelButton>("Sign In"));
  controller_insert_child(*c, column, px_rect(0, 0, 24, 24), {}, std::make_unique<vantrel_checkbox::VantrelCheckbox>(true));

  auto card = std::make_unique<vantrel_card::VantrelCard>();
  card->decoration.fill = vantrel_theme::Rgba{0.95f, 0.97f, 1.0f, 1.0f};
  card->decoration.decoration = WidgetDecoration::uniform({0.2f, 0.4f, 0.8f, 1.0f}, 1.5f, 9.5f);
  card->decoration.shadow.kind = 0;
  card->decoration.shadow.opacity = 0.35f;
  card->decoration.shadow.blur = 6;
  card->decoration.shadow.offset = {0, 2};
  card->radii = {9.5f, 9.5f, 9.5f, 9.5f};
  controller_insert_widget(*c, std::nullopt, px_rect(190.3f, 20.6f, 300.2f, 110.4f), {}, std::move(card));
  SpinnerStyle dots;
  dots.bright_colour = dots.dim_colour = {0.9f, 0.3f, 0.1f, 1.0f};
  dots.size = 48;
  dots.dot_size = 9;
  controller_insert_widget(*c, std::nullopt, px_rect(200, 130, 260, 190), {},
                           std::make_unique<vantrel_spinner::VantrelSpinner>(dots));
  controller_insert_widget(*c, std::nullopt, px_rect(240, 190, 316, 256), {}, std::make_unique<Sprites>());
  controller_ensure_layout(*c);
  return controller_build_scene(*c);
}

struct Difference {
  int largest = 0;
  std::size_t pixels = 0;  // differing in some channel by more than one level
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  Difference d;
  for (std::size_t i = 0; i + 3 < a.size(); i += 4) {
    int most = 0;
    for (int c = 0; c < 4; ++c) most = std::max(most, std::abs(int(a[i + c]) - int(b[i + c])));
    d.largest = std::max(d.largest, most);
    d.pixels += most > 1;
  }
  return d;
}

/// The page in each demo palette, drawn by `a` and by `b` over the
/// palette's background, handed to `check(a's, b's)`.
using Frame = std::vector<std::uint8_t>;
void each_palette_drawn(GlSceneFrame& a, GlSceneFrame& b, const std::function<void(const Frame&, const Frame&)>& check) {
  for (const auto& palette : testing::demo_palettes()) {
    SCOPED_TRACE(palette.name);
    vantrel_theme::set_theme(palette.theme, palette.dark);
    const VisualScene scene = page_scene();
    const auto from_a = a.draw(scene, palette.theme.window_background);
    const auto from_b = b.draw(scene, palette.theme.window_background);
    EXPECT_EQ(from_a.size(), from_b.size());
    if (from_a.size() == from_b.size()) check(from_a, from_b);
  }
  vantrel_theme::set_theme({}, false);
}

TEST(SoftFramePixels, ThePageDrawnOnTheCpuShowsWhatTheGpuShowsInEveryTheme) {
  GlSceneFrame gl(kW, kH);
  ASSERT_TRUE(gl.context) << gl.context.error().message;
  GlSceneFrame cpu(kW, kH, vantrel_renderer::soft::create_soft_instance());
  ASSERT_TRUE(cpu.context) << cpu.context.error().message;
  each_palette_drawn(gl, cpu, [](const Frame& want, const Frame& got) {
    // The scene must draw something besides the background for the
    // comparison to mean anything.
    std::size_t drawn = 0;
    for (std::size_t i = 0; i < want.size(); i += 4) drawn += std::memcmp(&want[i], &want[0], 3) != 0;
    ASSERT_GT(drawn, 8000u);
    const Difference d = compare(want, got);
    EXPECT_LE(d.largest, 4);
    EXPECT_LE(d.pixels, drawn / 200) << "pixels more than a level apart";
  });
}

TEST(SoftFramePixels, APageDrawnInBandsOfRowsIsThePageDrawnWholeToTheBit) {
  // Glyphs, shadows, rounded corners and turned sprites all cross the
  // bands' edges; a draw that wrote outside its band, or took its values
  // from where the band starts, would change pixels there.
  GlSceneFrame whole(kW, kH, vantrel_renderer::soft::create_soft_instance(1));
  GlSceneFrame banded(kW, kH, vantrel_renderer::soft::create_soft_instance(3), 902);
  ASSERT_TRUE(whole.context && banded.context);
  each_palette_drawn(whole, banded, [](const Frame& want, const Frame& got) {
    std::size_t differing = 0;
    for (std::size_t i = 0; i < want.size(); ++i) differing += want[i] != got[i];
    EXPECT_EQ(differing, 0u) << "channel values";
  });
}

}  // namespace
}  // namespace qim::vantrel_widgets::soft_frame_pixels
