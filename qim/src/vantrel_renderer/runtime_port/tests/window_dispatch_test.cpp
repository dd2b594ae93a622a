// The runtime's render dispatch drawing a controller's scene through the GPU
// renderer into a real window, with the inline and the threaded executor.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>
#include <variant>

#include "platform/sdl_api/sdl_api.h"
#include "platform/sdl_api/x11_video.h"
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

namespace rd = vantrel_app::runtime::render_dispatch;

/// A 64 × 48 window whose controller's scene a render dispatch draws, with
/// the executor and background colour given; made on a display, or skipped.
struct DispatchedWindow {
  SDL_Window* sdl_window = nullptr;
  std::unique_ptr<vantrel_controller::VantrelController> controller = vantrel_controller::controller_new({64, 48, 1});
  ControllerSource scene{*controller};
  rd::DispatchHooks hooks;
  std::shared_ptr<vantrel_app::RuntimeEventChannel> channel;
  std::unique_ptr<rd::RenderDispatch> dispatch;
  std::uint64_t presented = 0;

  /// False (with the reason) when no window or dispatch could be made.
  bool open(const char* executor, int x, std::function<std::array<float, 3>()> background, bool warm_up,
            std::string& why) {
    if (platform::start_x11_video(SDL_INIT_VIDEO) != 0) {
      why = std::string("no display: ") + sdl().GetError();
      return false;
    }
    sdl_window = sdl().CreateWindow("qim dispatch test", x, 600, 64, 48, SDL_WINDOW_SHOWN);
    if (!sdl_window) {
      why = "no window";
      return false;
    }
    setenv("QIM_RENDER_EXECUTOR", executor, 1);
    // The worker reports completions through the runtime's event channel.
    channel = std::make_shared<vantrel_app::RuntimeEventChannel>([] {});
    vantrel_app::runtime_event_proxy_install(vantrel_app::RuntimeEventProxy(channel));
    auto window = std::make_shared<SdlBackedWindow>(sdl_window, platform::PhysicalSize{64, 48});
    hooks.renderer = gpu_renderer_services({std::move(background)});
    if (warm_up) hooks.renderer->warm_up();
    hooks.tick_sequence = [] { return std::uint64_t{0}; };
    hooks.activate_frame_clock = [](bool) {};
    auto made = rd::render_dispatch_create(window, scene, hooks);
    unsetenv("QIM_RENDER_EXECUTOR");
    if (!made) {
      why = made.error().message;
      return false;
    }
    dispatch = std::move(*made);
    rd::render_dispatch_startup(*dispatch, scene, presented);
    return true;
  }

  /// Draws a frame (inline executor).
  void frame(const char* label) {
    rd::raise_frame_demand(*dispatch);
    if (rd::begin_redraw_frame(*dispatch)) rd::render_frame(label, *dispatch, scene, presented);
  }

  /// Whether the renderer asked for a frame of the whole window (its GPU
  /// device ready, the page resting) within 30 s.
  bool repaint_asked() const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
      for (const auto& event : channel->drain()) {
        const auto* device = std::get_if<vantrel_app::GpuDeviceEvent>(&event.payload);
        // The dispatch's own context: a renderer also tells when it is made, under its own.
        if (device && device->reason == vantrel_app::GpuDeviceReason::RendererHealthy &&
            device->context == dispatch->gpu.texture_registry)
          return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  /// What the window shows at (20, 20) once it is `want`, or after 30 s.
  std::array<std::uint8_t, 3> shown_after(std::array<std::uint8_t, 3> want) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::array<std::uint8_t, 3> seen{};
    while (std::chrono::steady_clock::now() < deadline) {
      seen = window_pixel(sdl_window, 20, 20).value_or(std::array<std::uint8_t, 3>{});
      if (seen == want) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return seen;
  }

  ~DispatchedWindow() {
    dispatch.reset();
    vantrel_app::runtime_event_proxy_clear();
    if (sdl_window) sdl().DestroyWindow(sdl_window);
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
  }
};

class WindowDispatch : public ::testing::TestWithParam<const char*> {};

TEST_P(WindowDispatch, FirstFrameOfTheControllerReachesTheWindow) {
  DispatchedWindow w;
  std::string why;
  const bool inline_executor = std::string(GetParam()) == "inline";
  if (!w.open(GetParam(), inline_executor ? 400 : 500, [] { return std::array<float, 3>{1, 0, 0}; }, false, why)) {
    if (!w.sdl_window) GTEST_SKIP() << why;
    FAIL() << why;
  }
  // The threaded executor presents from its worker: wait for the frame (bounded).
  EXPECT_EQ(w.shown_after({255, 0, 0}), (std::array<std::uint8_t, 3>{255, 0, 0})) << "the clear colour of the prepared frame";
}

INSTANTIATE_TEST_SUITE_P(Executors, WindowDispatch, ::testing::Values("inline", "threaded"));

TEST(WindowDispatchStart, TheFirstFrameIsDrawnBeforeTheDeviceIsPreparedAndTheFramesAfterItShowTheirScene) {
  // With the GPU device not prepared yet, the first frame is drawn on the
  // CPU, and the device is prepared after it. Once it is and the page rests,
  // the renderer asks for a frame, which the GPU draws whole; the frames
  // after it are the GPU's.
  std::array<float, 3> background{0, 0, 1};
  DispatchedWindow w;
  std::string why;
  if (!w.open("inline", 600, [&background] { return background; }, true, why)) {
    if (!w.sdl_window) GTEST_SKIP() << why;
    FAIL() << why;
  }
  EXPECT_EQ(w.shown_after({0, 0, 255}), (std::array<std::uint8_t, 3>{0, 0, 255}));
  const std::uint64_t first_window_pixels = w.dispatch->last_statistics.window_pixels;
  EXPECT_EQ(first_window_pixels, 64u * 48u) << "the first present counts the window once";
  ASSERT_TRUE(w.repaint_asked()) << "no frame asked for once the device was ready and the page rested";
  // An unchanged frame: the GPU's renderer, which has drawn nothing yet,
  // draws it whole.
  w.frame("again");
  EXPECT_EQ(w.shown_after({0, 0, 255}), (std::array<std::uint8_t, 3>{0, 0, 255}));
  // A changed scene reaches the window.
  background = {0, 1, 0};
  ++w.controller->scene_generation;
  w.frame("changed");
  EXPECT_EQ(w.shown_after({0, 255, 0}), (std::array<std::uint8_t, 3>{0, 255, 0}));
  // The totals run on from the CPU's presents.
  EXPECT_GE(w.dispatch->last_statistics.window_pixels, first_window_pixels + 2 * 64u * 48u);
  EXPECT_GE(w.dispatch->last_statistics.presented_pixels, w.dispatch->last_statistics.window_pixels / 3);
}

}  // namespace
}  // namespace qim::vantrel_renderer
