// Input buttons drawn by the OpenGL renderer and read back: what a button
// lays over its own fill (a colour swatch, the veil of a disabled button)
// shows on top of it.

#include <gtest/gtest.h>

#include "gpu/gpu.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/render_items.h"
#include "vantrel_widgets/field_binding/field_binding.h"
#include "vantrel_widgets/vantrelInputButton/vantrel_input_button.h"

namespace qim::vantrel_widgets::vantrel_input_button {
namespace {

using namespace vantrel_controller;
using namespace vantrel_renderer;

constexpr std::uint32_t kW = 320, kH = 120;
using Pixel = std::array<int, 3>;

std::vector<std::uint8_t> draw(VantrelController& c) {
  auto instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  auto surface = *instance->create_headless_surface();
  auto health = std::make_shared<interop::DeviceHealth>();
  auto context = render_context_create(RenderSurface{instance, surface, nullptr, kW, kH}, {health, 900});
  if (!context) return {};
  RenderFrameRequest r;
  r.scene.items = std::make_shared<const PreparedItems>(render_items_from_visual_scene(controller_build_scene(c)));
  r.scene.offsets = std::make_shared<const TransformOffsetMap>();
  r.scene.scene_generation = 1;
  r.scene.viewport = {static_cast<float>(kW), static_cast<float>(kH)};
  r.scene.clear_colour = {1, 1, 1};
  r.key = {0, 0, 1};
  renderer_render_frame(*context->renderer, r);
  auto frame = surface->acquire();
  return *context->renderer->device->read_texture(*frame.texture);
}

Pixel at(const std::vector<std::uint8_t>& px, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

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

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_input_button
