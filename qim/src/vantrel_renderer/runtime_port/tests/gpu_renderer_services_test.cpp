// The renderer through the runtime's interface: surface, renderer and a
// prepared frame of a real controller, presented into a window.

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "platform/fake_window.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"

namespace qim::vantrel_renderer {
namespace {

namespace rp = vantrel_app::renderer_port;

/// A fake window backed by a real SDL window, so surfaces have a handle.
class SdlBackedWindow final : public platform::FakeWindow {
 public:
  explicit SdlBackedWindow(SDL_Window* w) : platform::FakeWindow({48, 32}), m_window(w) {}
  void* native_window() const override { return m_window; }

 private:
  SDL_Window* m_window;
};

class ControllerSource final : public rp::FrameSceneSource {
 public:
  explicit ControllerSource(vantrel_controller::VantrelController& c) : m_c(c) {}
  std::uint64_t controller_instance() const override { return m_c.instance; }
  std::uint64_t scene_generation() const override { return m_c.scene_generation; }
  vantrel_controller::VantrelController* controller() override { return &m_c; }

 private:
  vantrel_controller::VantrelController& m_c;
};

TEST(GpuRendererServices, WindowWithoutAHandleGivesNoSurface) {
  auto services = gpu_renderer_services();
  auto gpu = services->gpu_instance_create();
  platform::FakeWindow window;
  auto surface = services->render_surface_create(window, gpu);
  ASSERT_FALSE(surface);
  EXPECT_EQ(surface.error().message, "failed to create render surface");
}

TEST(GpuRendererServices, PreparedControllerFrameIsPresentedIntoTheWindow) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << SDL_GetError();
  SDL_Window* sdl = SDL_CreateWindow("qim renderer services test", 0, 0, 48, 32, SDL_WINDOW_SHOWN);
  ASSERT_NE(sdl, nullptr);
  {
    auto services = gpu_renderer_services({[] { return std::array<float, 3>{0, 1, 0}; }});
    auto gpu = services->gpu_instance_create();
    SdlBackedWindow window(sdl);
    auto surface = services->render_surface_create(window, gpu);
    ASSERT_TRUE(surface) << surface.error().message;
    auto viewport = std::make_shared<std::atomic<std::uint64_t>>(1);
    auto renderer = services->render_context_create(std::move(*surface), 4, viewport, gpu);
    ASSERT_TRUE(renderer) << renderer.error().message;

    auto controller = vantrel_controller::controller_new({48, 32, 1});
    ControllerSource source(*controller);
    std::unique_ptr<rp::SceneCache> cache;
    rp::RenderInput input;
    input.frame = services->frame_prepare_scene(cache, source, rp::Clock::now());
    input.surface_generation = 4;
    input.viewport_generation = 1;
    input.frame_sequence = 1;
    auto report = (*renderer)->render_frame(input);
    ASSERT_TRUE(report) << report.error();
    EXPECT_EQ(report->outcome, rp::FrameOutcome::Presented);
    ASSERT_TRUE(report->shown);
    EXPECT_EQ(report->surface_state.state, rp::SurfaceState::Shown);

    SDL_Surface* shown = SDL_GetWindowSurface(sdl);
    ASSERT_EQ(SDL_LockSurface(shown), 0);
    std::uint32_t pixel = 0;
    std::memcpy(&pixel, static_cast<std::uint8_t*>(shown->pixels) + 10 * shown->pitch + 10 * 4, 4);
    SDL_UnlockSurface(shown);
    std::uint8_t r = 0, g = 0, b = 0;
    SDL_GetRGB(pixel, shown->format, &r, &g, &b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 0);

    // A frame for an older viewport is not drawn.
    viewport->store(2);
    auto stale = (*renderer)->render_frame(input);
    ASSERT_TRUE(stale);
    EXPECT_EQ(stale->outcome, rp::FrameOutcome::Skipped);
    EXPECT_FALSE(stale->shown);

    // A surface some other renderer made is refused with the attach error.
    struct ForeignSurface : rp::RenderSurface {};
    auto foreign = (*renderer)->apply_surface_message(rp::AttachSurface{5, std::make_unique<ForeignSurface>()});
    ASSERT_FALSE(foreign);
    EXPECT_EQ(foreign.error(), "surface attach: surface binding belongs to a different renderer instance");
  }
  SDL_DestroyWindow(sdl);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qim::vantrel_renderer
