#pragma once
// A time-grid view mounted in a controller and drawn through the OpenGL
// renderer the way the window draws it, then read back pixel by pixel.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "gpu/gpu.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/scene_build.h"
#include "vantrel_renderer/renderer.h"
#include "vantrel_renderer/runtime_renderer_render.h"
#include "vantrel_renderer/runtime_renderer_surface.h"
#include "vantrel_renderer/scene_prepare/controller_scene_source.h"
#include "vantrel_renderer/scene_prepare/frame_prepare_scene.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/tests/manual_clock.h"

namespace qim::vantrel_widgets::vantrel_calendar::testing {

struct GlWindow {
  std::uint32_t w, h;
  std::shared_ptr<gpu::Instance> instance = gpu::create_instance({gpu::BackendSet::only(gpu::Backend::Gl)});
  std::shared_ptr<gpu::Surface> surface = *instance->create_headless_surface();
  std::shared_ptr<vantrel_renderer::interop::DeviceHealth> health =
      std::make_shared<vantrel_renderer::interop::DeviceHealth>();
  Result<vantrel_renderer::RenderContext> context;
  std::unique_ptr<vantrel_controller::VantrelController> controller;
  std::optional<vantrel_renderer::PreparedScene> cache;
  vantrel_renderer::RenderItemPayloads payloads;
  std::vector<std::uint8_t> px;

  /// The whole window is the widget: widget-local units are window units.
  GlWindow(std::uint32_t width, std::uint32_t height, std::unique_ptr<VantrelWidget> widget)
      : w(width),
        h(height),
        context(vantrel_renderer::render_context_create(
            vantrel_renderer::RenderSurface{instance, surface, nullptr, width, height}, {health, 2400})),
        controller(vantrel_controller::controller_new({float(width), float(height), 1})) {
    vantrel_controller::controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {}, std::move(widget));
  }

  /// Draws a frame on a white background and keeps its pixels.
  void frame() {
    vantrel_renderer::ControllerSceneSource source(*controller, {1, 1, 1}, payloads);
    vantrel_renderer::RenderFrameRequest r;
    r.scene = vantrel_renderer::frame_prepare_scene(cache, source, vantrel_renderer::Clock::now());
    vantrel_renderer::renderer_render_frame(*context->renderer, std::move(r));
    auto shown = surface->acquire();
    px = *context->renderer->device->read_texture(*shown.texture);
  }

  int column(float x) const { return std::clamp(int((x + 1) * 0.5f * float(w)), 0, int(w) - 1); }
  int row(float y) const { return std::clamp(int((1 - y) * 0.5f * float(h)), 0, int(h) - 1); }

  /// The RGB at pixel (col, row) of the last frame, row 0 at the top.
  std::array<int, 3> rgb(int col, int r) const {
    const std::size_t i = (std::size_t(r) * w + std::size_t(col)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  std::array<int, 3> rgb_at(float x, float y) const { return rgb(column(x), row(y)); }
};

/// Whether `c` is within `tolerance` of `expected` (0..1 channels) in each channel.
inline bool near_colour(const std::array<int, 3>& c, float r, float g, float b, int tolerance = 40) {
  const float e[3] = {r, g, b};
  for (int i = 0; i < 3; ++i)
    if (std::abs(c[i] - int(e[i] * 255.0f + 0.5f)) > tolerance) return false;
  return true;
}

/// A store in `zone` whose clock reads `now_ms`, holding one calendar of
/// `colour` and the given event rows of it.
inline day_source::test::TestDaySource store_with_events(const char* zone, std::int64_t now_ms,
                                                            const char* colour,
                                                            std::vector<day_source::test::TestItem> rows) {
  auto clock = std::make_shared<ManualClock>();
  clock->utc = calendar_time::UtcTime{std::chrono::milliseconds{now_ms}};
  day_source::test::TestDaySource store{clock};
  store.set_time_zone(zone);
  store.set_calendars({day_source::test::calendar("c1", colour)});
  for (auto& row : rows) store.put(std::move(row));
  return store;
}

}  // namespace qim::vantrel_widgets::vantrel_calendar::testing
