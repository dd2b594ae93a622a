// A dialog surface drawn by the OpenGL renderer and read back: its fill must
// cover every pixel inside its border, whatever pixel grid its edges fall on.

#include <gtest/gtest.h>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"
#include "vantrel_widgets/vantrelDialog/vantrel_dialog.h"

namespace qim::vantrel_widgets {
namespace {

using namespace vantrel_controller;
using namespace vantrel_renderer;

constexpr std::uint32_t kW = 400, kH = 320;
using Pixel = std::array<int, 3>;

struct GlFrame : vantrel_renderer::testing::GlSceneFrame {
  GlFrame() : GlSceneFrame(kW, kH) {}
};

Pixel at(const std::vector<std::uint8_t>& px, int x, int y) { return vantrel_renderer::testing::pixel_rgb(px, kW, x, y); }

/// Window units of a pixel rectangle (left, top, right, bottom), y up.
Rect px_rect(float l, float t, float r, float b) {
  return Rect{(l + r) / kW - 1, 1 - (t + b) / kH, (r - l) / kW * 2, (b - t) / kH * 2};
}

TEST(SurfacePixels, ALargeDialogIsFilledRightUpToItsBorderOnEveryPixelGrid) {
  GlFrame frame;
  ASSERT_TRUE(frame.context) << frame.context.error().message;
  SurfaceStyle style;
  style.fill = Rgba{1, 1, 1, 1};
  style.decoration = WidgetDecoration::uniform(Rgba{0.5f, 0.5f, 0.5f, 1}, 1.0f, 10.0f);
  // Large enough that the surface is drawn as a middle and four edge pieces;
  // edges on pixel boundaries, on pixel centres and in between.
  for (const float shift : {0.0f, 0.5f, 0.25f}) {
    SCOPED_TRACE(shift);
    const float l = 40 + shift, t = 30 + shift, r = 359 + shift, b = 289 + shift;
    auto c = controller_new({kW, kH, 1});
    controller_insert_widget(*c, std::nullopt, px_rect(l, t, r, b), {},
                             std::make_unique<vantrel_dialog::VantrelDialog>(style, std::array<float, 4>{10, 10, 10, 10}));
    controller_ensure_layout(*c);
    const auto px = frame.draw(controller_build_scene(*c));
    ASSERT_FALSE(frame.health->lost_reason());
    // Every pixel two or more inside the border is the fill, across the
    // middle row and down the middle column.
    const Pixel white{255, 255, 255};
    for (int x = static_cast<int>(l) + 3; x <= static_cast<int>(r) - 3; ++x) {
      ASSERT_EQ(at(px, x, 160), white) << "column " << x;
    }
    for (int y = static_cast<int>(t) + 3; y <= static_cast<int>(b) - 3; ++y) {
      ASSERT_EQ(at(px, 200, y), white) << "row " << y;
    }
    // And the border is there: the black ground is not reached.
    EXPECT_NE(at(px, static_cast<int>(l) + 1, 160), (Pixel{0, 0, 0}));
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets
