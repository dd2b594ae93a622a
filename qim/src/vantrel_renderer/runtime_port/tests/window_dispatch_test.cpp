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

}  // namespace
}  // namespace qim::vantrel_renderer
