#pragma once
// A headless OpenGL surface with its renderer, for tests that draw a widget
// scene and read the frame's pixels back; or the same on another instance
// (the renderer's CPU device), to compare what the two draw.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/render_items.h"

namespace qim::vantrel_renderer::testing {

struct GlSceneFrame {
  std::uint32_t width, height;
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Surface> surface = *instance->create_headless_surface();
  std::shared_ptr<interop::DeviceHealth> health = std::make_shared<interop::DeviceHealth>();
  Result<RenderContext> context;

  GlSceneFrame(std::uint32_t w, std::uint32_t h)
      : width(w), height(h), context(render_context_create(RenderSurface{instance, surface, nullptr, w, h}, {health, 900})) {}
  /// `id` names the render context, one per frame alive at a time.
  GlSceneFrame(std::uint32_t w, std::uint32_t h, std::shared_ptr<gpu::Instance> other, std::uint64_t id = 901)
      : width(w),
        height(h),
        instance(std::move(other)),
        context(render_context_create(RenderSurface{instance, surface, nullptr, w, h}, {health, id})) {}

  /// The frame as it stands: four bytes a pixel, rows from the top.
  std::vector<std::uint8_t> pixels() {
    auto frame = surface->acquire();
    return *context->renderer->device->read_texture(*frame.texture);
  }

  /// Draws `scene` over `clear` as one whole frame and reads it back; or
  /// within the boxes `only_within` alone, the rest of the frame left as it was.
  std::vector<std::uint8_t> draw(const vantrel_controller::VisualScene& scene, std::array<float, 3> clear = {0, 0, 0},
                                 std::vector<PixelBox> only_within = {}) {
    RenderFrameRequest r;
    r.scene.items = std::make_shared<const PreparedItems>(render_items_from_visual_scene(scene));
    r.scene.offsets = std::make_shared<const TransformOffsetMap>();
    r.scene.scene_generation = 1;
    r.scene.viewport = {static_cast<float>(width), static_cast<float>(height)};
    r.scene.clear_colour = clear;
    r.key = {0, 0, 1};
    r.only_within = std::move(only_within);
    renderer_render_frame(*context->renderer, r);
    return pixels();
  }

};

/// The colour bytes of the pixel at (x, y) of a frame `width` pixels wide.
inline std::array<int, 3> pixel_rgb(const std::vector<std::uint8_t>& px, std::uint32_t width, int x, int y) {
  const std::size_t i = (static_cast<std::size_t>(y) * width + static_cast<std::size_t>(x)) * 4;
  return {px[i], px[i + 1], px[i + 2]};
}

}  // namespace qim::vantrel_renderer::testing
