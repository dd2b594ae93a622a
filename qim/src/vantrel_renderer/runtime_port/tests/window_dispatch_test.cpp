// The runtime's render dispatch drawing a controller's scene through the GPU
// renderer into a real window, with the inline and the threaded executor.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <cstdlib>
#include <thread>

#include "platform/sdl_api/sdl_api.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"
#include "platform/events/runtime_event_channel.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_renderer/runtime_port/tests/sdl_window_fixture.h"

namespace qim::vantrel_renderer {
namespace {

namespace rp = vantrel_app::renderer_port;

using namespace test_support;
using platform::sdl;

class WindowDispatch : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowDispatch, FirstFrameOfTheControllerReachesTheWindow) {
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << sdl().GetError();
  SDL_Window* sdl_window = sdl().CreateWindow("qim dispatch test", std::string(GetParam()) == "inline" ? 400 : 500, 600, 64, 48,
                                     SDL_WINDOW_SHOWN);
  ASSERT_NE(sdl_window, nullptr);
  {
    setenv("QIM_RENDER_EXECUTOR", GetParam(), 1);
    // The worker reports completions through the runtime's event channel.
    auto channel = std::make_shared<vantrel_app::RuntimeEventChannel>([] {});
    vantrel_app::runtime_event_proxy_install(vantrel_app::RuntimeEventProxy(channel));
    auto window = std::make_shared<SdlBackedWindow>(sdl_window, platform::PhysicalSize{64, 48});
    auto controller = vantrel_controller::controller_new({64, 48, 1});
    ControllerSource scene(*controller);
    vantrel_app::runtime::render_dispatch::DispatchHooks hooks;
    hooks.renderer = gpu_renderer_services({[] { return std::array<float, 3>{1, 0, 0}; }});
    hooks.tick_sequence = [] { return std::uint64_t{0}; };
    hooks.activate_frame_clock = [](bool) {};
    auto dispatch = vantrel_app::runtime::render_dispatch::render_dispatch_create(window, scene, hooks);
    unsetenv("QIM_RENDER_EXECUTOR");
    ASSERT_TRUE(dispatch) << dispatch.error().message;
    std::uint64_t presented = 0;
    vantrel_app::runtime::render_dispatch::render_dispatch_startup(**dispatch, scene, presented);
    // The threaded executor presents from its worker: wait for the frame (bounded).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::array<std::uint8_t, 3> seen{};
    while (std::chrono::steady_clock::now() < deadline) {
      seen = window_pixel(sdl_window, 20, 20).value_or(std::array<std::uint8_t, 3>{});
      if (seen == std::array<std::uint8_t, 3>{255, 0, 0}) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(seen, (std::array<std::uint8_t, 3>{255, 0, 0})) << "the clear colour of the prepared frame";
    dispatch->reset();
    vantrel_app::runtime_event_proxy_clear();
  }
  sdl().DestroyWindow(sdl_window);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

INSTANTIATE_TEST_SUITE_P(Executors, WindowDispatch, ::testing::Values("inline", "threaded"));

std::array<std::uint8_t, 3> shown_after(SDL_Window* window, std::array<std::uint8_t, 3> want) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::array<std::uint8_t, 3> seen{};
  while (std::chrono::steady_clock::now() < deadline) {
    seen = window_pixel(window, 20, 20).value_or(std::array<std::uint8_t, 3>{});
    if (seen == want) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return seen;
}

TEST(WindowDispatchStart, TheFirstFrameIsDrawnBeforeTheDeviceIsPreparedAndTheFramesAfterItShowTheirScene) {
  // With the GPU device not prepared yet, the first frame is drawn on the
  // CPU, and the device is prepared after it; the frames after it show what
  // they draw whether the CPU or the GPU, once it took over, draws them.
  if (sdl().InitSubSystem(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << "no display: " << sdl().GetError();
  SDL_Window* sdl_window = sdl().CreateWindow("qim first frame test", 600, 600, 64, 48, SDL_WINDOW_SHOWN);
  ASSERT_NE(sdl_window, nullptr);
  {
    setenv("QIM_RENDER_EXECUTOR", "inline", 1);
    auto channel = std::make_shared<vantrel_app::RuntimeEventChannel>([] {});
    vantrel_app::runtime_event_proxy_install(vantrel_app::RuntimeEventProxy(channel));
    auto window = std::make_shared<SdlBackedWindow>(sdl_window, platform::PhysicalSize{64, 48});
    auto controller = vantrel_controller::controller_new({64, 48, 1});
    ControllerSource scene(*controller);
    std::array<float, 3> background{0, 0, 1};
    vantrel_app::runtime::render_dispatch::DispatchHooks hooks;
    hooks.renderer = gpu_renderer_services({[&background] { return background; }});
    hooks.renderer->warm_up();
    hooks.tick_sequence = [] { return std::uint64_t{0}; };
    hooks.activate_frame_clock = [](bool) {};
    auto dispatch = vantrel_app::runtime::render_dispatch::render_dispatch_create(window, scene, hooks);
    unsetenv("QIM_RENDER_EXECUTOR");
    ASSERT_TRUE(dispatch) << dispatch.error().message;
    std::uint64_t presented = 0;
    vantrel_app::runtime::render_dispatch::render_dispatch_startup(**dispatch, scene, presented);
    EXPECT_EQ(shown_after(sdl_window, {0, 0, 255}), (std::array<std::uint8_t, 3>{0, 0, 255}));
    // An unchanged frame, whichever draws it: a GPU renderer that has drawn
    // nothing yet draws the scene the CPU drew.
    namespace rd = vantrel_app::runtime::render_dispatch;
    const auto again = [&] {
      rd::raise_frame_demand(**dispatch);
      if (rd::begin_redraw_frame(**dispatch)) rd::render_frame("again", **dispatch, scene, presented);
    };
    const std::uint64_t first_window_pixels = (*dispatch)->last_statistics.window_pixels;
    EXPECT_EQ(first_window_pixels, 64u * 48u) << "the first present counts the window once";
    again();
    EXPECT_EQ(shown_after(sdl_window, {0, 0, 255}), (std::array<std::uint8_t, 3>{0, 0, 255}));
    // A changed scene reaches the window through the GPU.
    background = {0, 1, 0};
    ++controller->scene_generation;
    rd::raise_frame_demand(**dispatch);
    if (rd::begin_redraw_frame(**dispatch)) rd::render_frame("changed", **dispatch, scene, presented);
    EXPECT_EQ(shown_after(sdl_window, {0, 255, 0}), (std::array<std::uint8_t, 3>{0, 255, 0}));
    // The totals run on from the CPU's presents, whichever surface presents now.
    EXPECT_GE((*dispatch)->last_statistics.window_pixels, first_window_pixels + 2 * 64u * 48u);
    EXPECT_GE((*dispatch)->last_statistics.presented_pixels, (*dispatch)->last_statistics.window_pixels / 3);
    dispatch->reset();
    vantrel_app::runtime_event_proxy_clear();
  }
  sdl().DestroyWindow(sdl_window);
  sdl().QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace qim::vantrel_renderer
