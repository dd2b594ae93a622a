// Input buttons drawn by the OpenGL renderer and read back: what a button
// lays over its own fill (a colour swatch, the veil of a disabled button)
// shows on top of it.

#include <gtest/gtest.h>

#include <algorithm>

#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/testing/gl_scene_frame.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_overlay/input_button/button_layout.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

using namespace vantrel_controller;
using namespace vantrel_renderer;

constexpr std::uint32_t kW = 320, kH = 120;
using Pixel = std::array<int, 3>;

std::vector<std::uint8_t> draw(VantrelController& c) {
  vantrel_renderer::testing::GlSceneFrame frame(kW, kH);
  if (!frame.context) return {};
  return frame.draw(controller_build_scene(c), {1, 1, 1});
}

Pixel at(const std::vector<std::uint8_t>& px, int x, int y) { return vantrel_renderer::testing::pixel_rgb(px, kW, x, y); }

TEST(InputButtonPixels, TheSwatchIsDrawnOverTheFieldsFill) {
  // A field 300 x 48 px at the window's centre, bound to pure red, with a
  // red swatch of 16 px: centred in a 40 px square from the field's left
  // edge, so around x 10 + 12 + 8 = 30, y 60.
  auto c = controller_new({kW, kH, 1});
  VantrelInputButton field;
  set_bound_text(*field.binding.text, *field.binding.revision, "#FF0000");
  field.leading_icon = ButtonIcon{Rgba{1, 0, 0, 1}, 16.0f};
  controller_insert_widget(*c, std::nullopt, Rect{0, 0, 300.0f / kW * 2, 48.0f / kH * 2}, {},
                           std::make_unique<VantrelInputButton>(std::move(field)));
  controller_ensure_layout(*c);
  const auto px = draw(*c);
  ASSERT_FALSE(px.empty()) << "no OpenGL context";
  EXPECT_EQ(at(px, 30, 60), (Pixel{255, 0, 0}));
  EXPECT_EQ(at(px, 25, 55), (Pixel{255, 0, 0}));
  // Outside the swatch the field's own fill shows.
  EXPECT_NE(at(px, 30, 74), (Pixel{255, 0, 0}));
}

TEST(InputButtonPixels, ADisabledButtonIsVeiled) {
  // A point of a 300 x 48 px button (y 36 to 84) just inside its top edge,
  // clear of its text and switch, enabled and disabled.
  Pixel middle[2];
  for (const bool enabled : {true, false}) {
    auto c = controller_new({kW, kH, 1});
    VantrelInputButton field;
    field.kind = InputKind::Toggle;
    field.enabled = enabled;
    controller_insert_widget(*c, std::nullopt, Rect{0, 0, 300.0f / kW * 2, 48.0f / kH * 2}, {},
                             std::make_unique<VantrelInputButton>(std::move(field)));
    controller_ensure_layout(*c);
    const auto px = draw(*c);
    ASSERT_FALSE(px.empty()) << "no OpenGL context";
    middle[enabled ? 0 : 1] = at(px, 100, 40);
  }
  // The grey veil darkens the light fill by several steps in every channel.
  for (int i = 0; i < 3; ++i) EXPECT_LT(middle[1][i] + 4, middle[0][i]) << "channel " << i;
}

// The switch's white knob shows on its track, at the end that says the state.
TEST(InputButtonPixels, TheSwitchKnobIsDrawnOnItsTrack) {
  const Rect local{0, 0, 300.0f / kW * 2, 48.0f / kH * 2};
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "on" : "off");
    auto c = controller_new({kW, kH, 1});
    VantrelInputButton field;
    field.kind = InputKind::Toggle;
    field.switch_style = true;
    *field.toggle.value = on;
    const ButtonLayout l = button_layout(field, local, LayoutContext{kW, kH, 1});
    ASSERT_TRUE(l.track);
    controller_insert_widget(*c, std::nullopt, local, {}, std::make_unique<VantrelInputButton>(std::move(field)));
    controller_ensure_layout(*c);
    const auto px = draw(*c);
    ASSERT_FALSE(px.empty()) << "no OpenGL context";
    // The field starts 10 px in; the knob's centre is 11 px from its end of the track.
    const int knob = 10 + int(on ? l.track->at(1) - 11 : l.track->at(0) + 11);
    const int other_end = 10 + int(on ? l.track->at(0) + 6 : l.track->at(1) - 6);
    const Pixel centre = at(px, knob, 60), bare = at(px, other_end, 60);
    for (int i = 0; i < 3; ++i) EXPECT_GE(centre[i], 250) << "no white knob; channel " << i;
    EXPECT_LT(std::min({bare[0], bare[1], bare[2]}), 240) << "the track is not drawn beside the knob";
  }
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
