// A demo column (label, button, spinner) on a page, drawn by the OpenGL
// renderer in each of the five themes and read back: the sampled pixels must
// show each theme's colours where the widgets put them.

#include <gtest/gtest.h>

#include <cmath>

#include "demo_palettes.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelFlex/vantrel_flex.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelSpinner/vantrel_spinner.h"

namespace qim::vantrel_widgets {
namespace {

using namespace vantrel_controller;
using namespace vantrel_renderer;

constexpr std::uint32_t kW = 240, kH = 200;
using Pixel = std::array<int, 3>;

struct GlFrame : vantrel_renderer::testing::GlSceneFrame {
  GlFrame() : GlSceneFrame(kW, kH) {}
};

Pixel at(const std::vector<std::uint8_t>& px, int x, int y) { return vantrel_renderer::testing::pixel_rgb(px, kW, x, y); }

/// A float colour as it reaches the screen: the frame stores sRGB, so the
/// renderer encodes float components on the way out (packed text colours are sRGB already).
Pixel bytes(float r, float g, float b) {
  const auto q = [](float v) {
    const float e = v <= 0.0031308f ? 12.92f * v : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
    return static_cast<int>(std::lround(e * 255.0f));
  };
  return {q(r), q(g), q(b)};
}
Pixel bytes(vantrel_theme::PackedColour c) {
  return {static_cast<int>(c & 0xffu), static_cast<int>((c >> 8) & 0xffu), static_cast<int>((c >> 16) & 0xffu)};
}

int distance(Pixel a, Pixel b) {
  return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

/// The pixel of a pixel rectangle that comes closest to `want`.
int closest(const std::vector<std::uint8_t>& px, int l, int t, int r, int b, Pixel want) {
  int best = 255;
  for (int y = t; y < b; ++y)
    for (int x = l; x < r; ++x) best = std::min(best, distance(at(px, x, y), want));
  return best;
}

/// Window units of a pixel rectangle (left, top, right, bottom), y up.
Rect px_rect(float l, float t, float r, float b) {
  return Rect{(l + r) / kW - 1, 1 - (t + b) / kH, (r - l) / kW * 2, (b - t) / kH * 2};
}

TEST(ThemePixels, DemoColumnShowsEachThemesColours) {
  GlFrame frame;
  ASSERT_TRUE(frame.context) << frame.context.error().message;
  for (const auto& palette : testing::demo_palettes()) {
    SCOPED_TRACE(palette.name);
    vantrel_theme::set_theme(palette.theme, palette.dark);
    const vantrel_theme::Theme& t = palette.theme;

    // The window's background is the frame's clear colour; a column at x
    // 20..220 holds a label (y 20..60), a button (y 70..110) and a spinner (y 120..180).
    auto c = controller_new({kW, kH, 1});
    vantrel_flex::FlexLayout layout;
    layout.spacing = 10;
    layout.cross_alignment = vantrel_flex::CrossAlignment::Stretch;
    const WidgetId column = controller_insert_widget(*c, std::nullopt, px_rect(20, 20, 220, 180), {},
                                                     std::make_unique<vantrel_flex::VantrelColumn>(layout));
    auto label = std::make_unique<vantrel_label::VantrelLabel>("Il|lI");
    label->font_size = 32;
    label->line_height = 36;
    controller_insert_child(*c, column, px_rect(0, 0, 200, 40), {}, std::move(label));
    controller_insert_child(*c, column, px_rect(0, 0, 200, 40), {},
                            std::make_unique<vantrel_button::VantrelButton>("OK"));
    SpinnerStyle dots;
    dots.bright_colour = dots.dim_colour = t.accent;
    dots.size = 60;
    dots.dot_size = 12;
    controller_insert_child(*c, column, px_rect(0, 0, 200, 60), {},
                            std::make_unique<vantrel_spinner::VantrelSpinner>(dots));
    controller_ensure_layout(*c);
    const auto px = frame.draw(controller_build_scene(*c), t.window_background);
    ASSERT_FALSE(frame.health->lost_reason());

    const Pixel background = bytes(t.window_background[0], t.window_background[1], t.window_background[2]);
    EXPECT_LE(distance(at(px, 3, 3), background), 2);
    EXPECT_LE(distance(at(px, 236, 196), background), 2);
    // Button: fill inside its border, away from the label; the border on its left edge.
    const Pixel fill = bytes(t.control_fill[0], t.control_fill[1], t.control_fill[2]);
    const Pixel border = bytes(t.control_border[0], t.control_border[1], t.control_border[2]);
    EXPECT_LE(distance(at(px, 30, 90), fill), 2);
    // The one-pixel border is smoothed over two pixels, but pulls the edge towards its colour.
    EXPECT_LT(closest(px, 19, 85, 23, 95, border), std::min(distance(fill, border), distance(background, border)));
    // Label: its strokes reach the theme's text colour.
    EXPECT_LE(closest(px, 20, 20, 220, 60, bytes(t.text_colour)), 24);
    // Spinner: its dots are in the accent colour, centred in its box.
    EXPECT_LE(closest(px, 90, 120, 150, 180, bytes(t.accent[0], t.accent[1], t.accent[2])), 3);
    EXPECT_LE(distance(at(px, 120, 150), background), 2);  // the ring's hollow middle
  }
  vantrel_theme::set_theme({}, false);
}

}  // namespace
}  // namespace qim::vantrel_widgets
