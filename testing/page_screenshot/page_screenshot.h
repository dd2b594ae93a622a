#pragma once
// A page's widgets and overlays drawn through the OpenGL renderer the way
// the window draws them, read back and saved as a PNG under the build
// folder's "screenshots". Tests that include it link the renderer, its scene
// preparation, the GPU layer and the image encoder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/layout.h"
#include "vantrel_image_processing/image_encode.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"

namespace tavik::testing {

struct PageScreenshot {
  std::uint32_t w, h;
  std::shared_ptr<qim::gpu::Instance> instance =
      qim::gpu::create_instance({qim::gpu::BackendSet::only(qim::gpu::Backend::Gl)});
  std::shared_ptr<qim::gpu::Surface> surface = *instance->create_headless_surface();
  std::shared_ptr<qim::vantrel_renderer::interop::DeviceHealth> health =
      std::make_shared<qim::vantrel_renderer::interop::DeviceHealth>();
  qim::Result<qim::vantrel_renderer::RenderContext> context;
  std::unique_ptr<qim::vantrel_controller::VantrelController> controller;
  qim::vantrel_overlay::runtime::OverlayHandle overlay = qim::vantrel_overlay::runtime::overlay_runtime_new();
  std::optional<qim::vantrel_renderer::PreparedScene> cache;
  qim::vantrel_renderer::RenderItemPayloads payloads;
  std::vector<std::uint8_t> px;

  PageScreenshot(std::uint32_t width, std::uint32_t height)
      : w(width),
        h(height),
        context(qim::vantrel_renderer::render_context_create(
            qim::vantrel_renderer::RenderSurface{instance, surface, nullptr, width, height}, {health, 2400})),
        controller(qim::vantrel_controller::controller_new({float(width), float(height), 1})) {}
  // Dialog closures hold the overlay runtime; dropping its entries lets it go.
  ~PageScreenshot() { qim::vantrel_overlay::runtime::overlay_runtime_release(overlay); }
  PageScreenshot(const PageScreenshot&) = delete;
  PageScreenshot& operator=(const PageScreenshot&) = delete;

  /// Applies the overlays' queued work, lays out and draws on white.
  void frame() {
    qim::vantrel_overlay::runtime::overlay_build_frame(overlay, *controller);
    qim::vantrel_controller::controller_ensure_layout(*controller);
    qim::vantrel_renderer::ControllerSceneSource source(*controller, {1, 1, 1}, payloads);
    qim::vantrel_renderer::RenderFrameRequest r;
    r.scene = qim::vantrel_renderer::frame_prepare_scene(cache, source, qim::vantrel_renderer::Clock::now());
    qim::vantrel_renderer::renderer_render_frame(*context->renderer, std::move(r));
    auto shown = surface->acquire();
    px = *context->renderer->device->read_texture(*shown.texture);
  }

  std::array<int, 3> rgb(std::uint32_t x, std::uint32_t y) const {
    const std::size_t i = (std::size_t(y) * w + x) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }

  /// Pixels of the rows [top, bottom) whose channels are all below `level`.
  std::size_t dark_pixels(std::uint32_t top, std::uint32_t bottom, int level = 110) const {
    std::size_t n = 0;
    for (std::uint32_t y = top; y < bottom && y < h; ++y) {
      for (std::uint32_t x = 0; x < w; ++x) {
        const auto c = rgb(x, y);
        if (c[0] < level && c[1] < level && c[2] < level) ++n;
      }
    }
    return n;
  }

  /// Writes "<build>/screenshots/<name>.png"; the path, or nothing on failure.
  std::optional<std::filesystem::path> save(const std::string& name, const std::filesystem::path& build_dir) const {
    auto png = qim::vantrel_image_processing::encode_png(px, w, h);
    if (!png) return std::nullopt;
    const auto folder = build_dir / "screenshots";
    std::filesystem::create_directories(folder);
    const auto path = folder / (name + ".png");
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png->data()), std::streamsize(png->size()));
    if (!out) return std::nullopt;
    return path;
  }
};

}  // namespace tavik::testing
