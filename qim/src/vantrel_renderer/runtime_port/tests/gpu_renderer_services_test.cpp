// The renderer through the runtime's interface: surface, renderer and a
// prepared frame of a real controller, presented into a window.

#include <gtest/gtest.h>

#include "platform/sdl_api/sdl_api.h"
#include "platform/sdl_api/x11_video.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_renderer/runtime_port/tests/sdl_window_fixture.h"
#include "vantrel_renderer/scene_prepare/tests/month_scene.h"

namespace qim::vantrel_renderer {
namespace {

namespace rp = vantrel_app::renderer_port;

using namespace test_support;
using platform::sdl;

TEST(GpuRendererServices, WindowWithoutAHandleGivesNoSurface) {
  auto services = gpu_renderer_services();
  auto gpu = services->gpu_instance_create();
  platform::FakeWindow window;
  auto surface = services->render_surface_create(window, gpu);
  ASSERT_FALSE(surface);
  EXPECT_EQ(surface.error().message, "failed to create render surface");
}

TEST(GpuRendererServices, PreparedControllerFrameIsPresentedIntoTheWindow) {
  if (platform::start_x11_video(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << sdl().GetError();
  // Clear of the other windows tests put on the shared display (the present
  // tests use x 100 to 396 at y 600, the dispatch tests x 400 to 564).
  SDL_Window* sdl_window = sdl().CreateWindow("qim renderer services test", 700, 600, 48, 32, SDL_WINDOW_SHOWN);
  ASSERT_NE(sdl_window, nullptr);
  {
    auto services = gpu_renderer_services({[] { return std::array<float, 3>{0, 1, 0}; }});
    auto gpu = services->gpu_instance_create();
    SdlBackedWindow window(sdl_window, {48, 32});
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

    const auto shown = window_pixel(sdl_window, 10, 10);
    ASSERT_TRUE(shown) << "window surface could not be locked";
    EXPECT_EQ((*shown)[0], 0);
    EXPECT_EQ((*shown)[1], 255);
    EXPECT_EQ((*shown)[2], 0);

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
  sdl().DestroyWindow(sdl_window);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(GpuRendererServices, AScrolledFrameCarriesTheControllersGeneration) {
  // The runtime compares the frame's generation with the controller's to know
  // whether the window is up to date: a scroll must not leave them apart.
  auto services = gpu_renderer_services();
  testing::MonthScene month(320, 200);
  ControllerSource source(*month.controller);
  std::unique_ptr<rp::SceneCache> cache;
  std::uint64_t before = services->frame_prepare_scene(cache, source, rp::Clock::now()).scene_generation;
  EXPECT_EQ(before, month.controller->scene_generation);
  for (float dy : {-0.05f, 0.025f}) {
    month.scroll(dy);
    const std::uint64_t drawn = services->frame_prepare_scene(cache, source, rp::Clock::now()).scene_generation;
    EXPECT_EQ(drawn, month.controller->scene_generation);
    EXPECT_GT(drawn, before);
    before = drawn;
  }
}

}  // namespace
}  // namespace qim::vantrel_renderer
