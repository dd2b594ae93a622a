// What a real window shows while the render dispatch brings up its first
// frame and while it is resized quickly, watched from outside through the X
// server (needs a display; the test script runs under Xvfb).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "gpu/gl/x11_window.h"
#include "platform/sdl_api/sdl_api.h"
#include "platform/sdl_api/x11_video.h"
#include "platform/events/runtime_event_channel.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/render_dispatch/render_dispatch.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/viewport.h"
#include "vantrel_renderer/runtime_port/gpu_renderer_services.h"
#include "vantrel_renderer/runtime_port/tests/sdl_window_fixture.h"
#include "vantrel_controller/display_list/display_list.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_renderer {
namespace {

namespace rd = vantrel_app::runtime::render_dispatch;
namespace vw = vantrel_widgets;
using namespace test_support;
using platform::sdl;
using Rgb = std::array<std::uint8_t, 3>;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kBlue{0, 0, 255};

/// Paints its whole rectangle blue.
class Fill final : public vw::VantrelWidget {
 public:
  vw::WidgetTypeId type_id() const override { return vw::widget_type_id("tests::first_frame::Fill"); }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::first_frame::Fill"; }
  void render(vw::DisplayList& out, const vw::Rect& local, const vw::LayoutContext&) override {
    vw::push_quad(out, local, {0, 0, 1, 1});
  }
};

/// A hidden SDL window with its dispatch over a controller showing `Fill`.
struct Dispatched {
  SDL_Window* sdl_window = nullptr;
  std::shared_ptr<SdlBackedWindow> window;
  std::unique_ptr<vantrel_controller::VantrelController> controller;
  std::unique_ptr<ControllerSource> scene;
  std::unique_ptr<rd::RenderDispatch> dispatch;

  Dispatched(const char* executor, int x, int w, int h) {
    sdl_window = sdl().CreateWindow("qim first frame test", x, 900, w, h, SDL_WINDOW_HIDDEN);
    if (!sdl_window) return;
    window = std::make_shared<SdlBackedWindow>(sdl_window, platform::PhysicalSize{std::uint32_t(w), std::uint32_t(h)});
    controller = vantrel_controller::controller_new({float(w), float(h), 1});
    vantrel_controller::controller_insert_widget(*controller, std::nullopt, {0, 0, 2, 2}, {}, std::make_unique<Fill>());
    scene = std::make_unique<ControllerSource>(*controller);
    rd::DispatchHooks hooks;
    // A light theme: what the window shows before its first frame is never black.
    hooks.renderer = gpu_renderer_services({[] { return std::array<float, 3>{0.9f, 0.9f, 0.9f}; }});
    hooks.tick_sequence = [] { return std::uint64_t{0}; };
    hooks.activate_frame_clock = [](bool) {};
    setenv("QIM_RENDER_EXECUTOR", executor, 1);
    auto created = rd::render_dispatch_create(window, *scene, hooks);
    unsetenv("QIM_RENDER_EXECUTOR");
    if (created) dispatch = std::move(*created);
  }
  ~Dispatched() {
    dispatch.reset();
    if (sdl_window) sdl().DestroyWindow(sdl_window);
  }
  /// Draws a frame when the dispatch allows one; the threaded worker's reports are taken in.
  void pump() {
    (void)rd::drain_render_completions(*dispatch);
    std::uint64_t presented = 0;
    if (rd::begin_redraw_frame(*dispatch)) (void)rd::render_frame("test", *dispatch, *scene, presented);
  }
};

/// Video and the runtime's event channel (the worker reports through it) for one test.
class WithDisplay {
 protected:
  bool open() {
    if (platform::start_x11_video(SDL_INIT_VIDEO) != 0) return false;
    channel = std::make_shared<vantrel_app::RuntimeEventChannel>([] {});
    vantrel_app::runtime_event_proxy_install(vantrel_app::RuntimeEventProxy(channel));
    return true;
  }
  void close() {
    vantrel_app::runtime_event_proxy_clear();
    sdl().QuitSubSystem(SDL_INIT_VIDEO);
  }
  std::shared_ptr<vantrel_app::RuntimeEventChannel> channel;
};

// Each test's window has a place of its own, low on the screen and right of
// where the windows other tests open centred reach (900 px wide at most,
// the application's 768 × 900 among them): tests share one display and read
// what it shows, and a window mapped over the watched pixel shows black
// until it draws.
class FirstFrame : public ::testing::TestWithParam<const char*>, protected WithDisplay {
 protected:
  void SetUp() override {
    if (!open()) GTEST_SKIP() << "no display: " << sdl().GetError();
  }
  void TearDown() override { close(); }
  int place() const { return std::string(GetParam()) == "inline" ? 1430 : 1560; }
};

class WorkerResize : public ::testing::Test, protected WithDisplay {
 protected:
  void SetUp() override {
    if (!open()) GTEST_SKIP() << "no display: " << sdl().GetError();
  }
  void TearDown() override { close(); }
};

TEST_P(FirstFrame, FromMapToTheFirstFrameTheWindowIsNeverBlack) {
  Dispatched d(GetParam(), place(), 96, 64);
  ASSERT_TRUE(d.dispatch);
  // Watched through a connection of its own from before the window is mapped.
  auto screen = gpu::gl::X11Window::open(d.sdl_window);
  ASSERT_TRUE(screen);
  std::atomic<bool> stop{false}, scene_seen{false};
  std::vector<Rgb> seen;  // the watcher's alone until it is joined
  std::thread watcher([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!stop && std::chrono::steady_clock::now() < deadline) {
      if (auto px = screen->pixel(48, 32)) {
        seen.push_back(*px);
        if (*px == kBlue) {
          scene_seen = true;
          break;
        }
      }
    }
  });
  std::uint64_t presented = 0;
  rd::render_dispatch_startup(*d.dispatch, *d.scene, presented);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline && !scene_seen) {
    d.pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  stop = true;
  watcher.join();
  ASSERT_FALSE(seen.empty()) << "the window was never shown";
  EXPECT_EQ(seen.back(), kBlue) << "the scene reached the window";
  // What the window showed, each change once: never black on the way to the scene.
  std::string shown;
  for (std::size_t i = 0; i < seen.size(); ++i)
    if (i == 0 || seen[i] != seen[i - 1])
      shown += "(" + std::to_string(seen[i][0]) + "," + std::to_string(seen[i][1]) + "," + std::to_string(seen[i][2]) + ")";
  for (const Rgb& px : seen) ASSERT_NE(px, kBlack) << shown;
}

// The worker presents while the UI thread resizes the window: presenting
// must not touch the UI thread's window state, and the last frame fills the window.
TEST_F(WorkerResize, FortyRapidResizesEndWithTheWholeWindowPainted) {
  Dispatched d("threaded", 1700, 96, 64);
  ASSERT_TRUE(d.dispatch);
  std::uint64_t presented = 0;
  rd::render_dispatch_startup(*d.dispatch, *d.scene, presented);
  int w = 96, h = 64;
  for (int i = 0; i < 40; ++i) {
    w = 96 + (i * 7) % 61;
    h = 64 + (i * 5) % 43;
    sdl().SetWindowSize(d.sdl_window, w, h);
    sdl().PumpEvents();
    d.window->size = {std::uint32_t(w), std::uint32_t(h)};
    vantrel_controller::controller_set_viewport(*d.controller, {float(w), float(h), 1});
    rd::window_size_check(*d.dispatch);
    d.pump();
  }
  auto screen = gpu::gl::X11Window::open(d.sdl_window);
  ASSERT_TRUE(screen);
  const std::vector<std::pair<int, int>> points = {{1, 1}, {w - 2, 1}, {w / 2, h / 2}, {1, h - 2}, {w - 2, h - 2}};
  bool painted = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!painted && std::chrono::steady_clock::now() < deadline) {
    // As the runtime does when the window reports its new size: one more frame.
    sdl().PumpEvents();
    rd::raise_frame_demand(*d.dispatch);
    d.pump();
    painted = true;
    for (auto [x, y] : points) painted = painted && screen->pixel(x, y) == std::optional(kBlue);
    if (!painted) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (auto [x, y] : points) EXPECT_EQ(screen->pixel(x, y), std::optional(kBlue)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(Executors, FirstFrame, ::testing::Values("inline", "threaded"));

}  // namespace
}  // namespace qim::vantrel_renderer
