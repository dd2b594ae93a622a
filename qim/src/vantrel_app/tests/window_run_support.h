#pragma once
// Whole-program runs under the test display: the real event loop, window,
// frame clock, render worker and GPU layer, watched and driven from outside
// with xdotool as a user's desktop would.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "base/log.h"
#include "platform/message_box.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_renderer/renderer_port/renderer_port.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/app_host.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/runtime/startup_log.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::testing {

/// The X id of the visible window titled `title`; empty when there is none.
inline std::string visible_window(const std::string& title) {
  return run_command("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null");
}

/// Polls `done` every 20 ms for at most `limit`; true when it held. The
/// default is generous: start-up, fonts and llvmpipe on a loaded machine can
/// take many seconds, and a limit never reached costs nothing.
inline bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

/// The X id of this process's own window titled `title`, waiting until the
/// window manager has mapped it: the first frame can be drawn before then on
/// a loaded machine, and another program's window may share the title. Empty
/// when none shows within `limit`.
inline std::string own_visible_window(const std::string& title,
                                      std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  std::string id;
  wait_until(
      [&] {
        id = run_command("xdotool search --onlyvisible --pid " + std::to_string(::getpid()) + " --name '" + title +
                         "' 2>/dev/null | head -n 1");
        while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) id.pop_back();
        return !id.empty();
      },
      limit);
  return id;
}

/// Waits until `frames` (a count the host raises at each frame) moved on by
/// `count`: what a frame changed has reached the screen a few frames later.
inline bool wait_frames(const std::atomic<int>& frames, int count,
                        std::chrono::milliseconds limit = std::chrono::seconds(60)) {
  const int start = frames.load();
  return wait_until([&] { return frames.load() - start >= count; }, limit);
}

/// A clock limit on one step of a run that its host drives frame by frame.
/// Frames come as fast as the display lets them (without vsync, very fast),
/// so a count of frames says nothing about how long a step may take.
class StepDeadline {
 public:
  explicit StepDeadline(std::chrono::seconds limit = std::chrono::seconds(60)) : m_limit(limit) { restart(); }
  /// Starts the limit afresh, for the next step.
  void restart() { m_end = std::chrono::steady_clock::now() + m_limit; }
  bool passed() const { return std::chrono::steady_clock::now() >= m_end; }

 private:
  std::chrono::seconds m_limit;
  std::chrono::steady_clock::time_point m_end;
};

/// A display of its own for one whole-program run, as large as the test
/// display: the runs put their windows in the same place and type into
/// whichever has the focus, so runs of tests working in parallel must not
/// share a display. Waiting for a turn on one shared display instead kept a
/// test's slot busy doing nothing. A run inside a test that already made
/// one keeps it; where no server can be started, runs take turns on the
/// test display.
class RunDisplay {
 public:
  RunDisplay() {
    const char* current = std::getenv("DISPLAY");
    const char* own = std::getenv(kMarker);
    if (current && own && std::string_view(current) == own) return;
    m_server = std::make_unique<PrivateDisplay>("1920x1080x24");
    if (!m_server->name().empty()) {
      m_display = std::make_unique<ScopedEnv>("DISPLAY", m_server->name().c_str());
      m_marker = std::make_unique<ScopedEnv>(kMarker, m_server->name().c_str());
      return;
    }
    const std::string path = "/tmp/tavik-test-display" + std::string(current ? current : "") + ".lock";
    m_fd = ::open(path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0600);
    if (m_fd >= 0) ::flock(m_fd, LOCK_EX);
  }
  ~RunDisplay() {
    if (m_fd >= 0) ::close(m_fd);
  }
  RunDisplay(const RunDisplay&) = delete;
  RunDisplay& operator=(const RunDisplay&) = delete;
  /// Marks `name`, a display a test started for itself (with a window
  /// manager, say), as one its runs keep, while the result lives.
  static std::unique_ptr<ScopedEnv> keep(const std::string& name) {
    return std::make_unique<ScopedEnv>(kMarker, name.c_str());
  }

 private:
  static constexpr const char* kMarker = "TAVIK_RUN_DISPLAY";
  // Restored in reverse order, before the server goes.
  std::unique_ptr<PrivateDisplay> m_server;
  std::unique_ptr<ScopedEnv> m_display, m_marker;
  int m_fd = -1;
};

/// Runs the program entry with `make_host` and `renderer`; `drive` runs on a
/// thread of its own meanwhile. A run still going 60 s after `drive` returned
/// is closed from outside, so a fault shows as a failed expectation, never as
/// a hung test.
inline int run_program(std::function<std::unique_ptr<runtime::AppHost>()> make_host,
                       std::shared_ptr<renderer_port::RendererServices> renderer,
                       std::function<void()> drive = {}) {
  const RunDisplay display;
  std::atomic<bool> done{false};
  std::thread driver([&] {
    if (drive) drive();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) runtime_post_window_command({.kind = WindowCommandKind::Close});
  });
  const int status = runtime::program_entry([&](runtime::WindowFrameMode mode) {
    runtime::DesktopApp app;
    app.make_host = [&](runtime::WindowFrameMode) { return make_host(); };
    app.services.renderer = std::move(renderer);
    return runtime::run_desktop_app(mode, std::move(app));
  });
  done = true;
  driver.join();
  runtime::reset_program_entry_state_for_tests();
  return status;
}

// The renderer services of a run, counting the frames it prepares.
class CountingRenderer : public renderer_port::RendererServices {
 public:
  explicit CountingRenderer(std::shared_ptr<renderer_port::RendererServices> inner) : m_inner(std::move(inner)) {}
  renderer_port::GpuContext gpu_instance_create() override { return m_inner->gpu_instance_create(); }
  Result<std::unique_ptr<renderer_port::RenderSurface>> render_surface_create(
      platform::Window& window, const renderer_port::GpuContext& context) override {
    return m_inner->render_surface_create(window, context);
  }
  Result<std::unique_ptr<renderer_port::Renderer>> render_context_create(
      std::unique_ptr<renderer_port::RenderSurface> surface, std::uint64_t surface_generation,
      renderer_port::ViewportCell viewport, const renderer_port::GpuContext& context) override {
    return m_inner->render_context_create(std::move(surface), surface_generation, std::move(viewport), context);
  }
  renderer_port::PreparedFrame frame_prepare_scene(std::unique_ptr<renderer_port::SceneCache>& cache,
                                                   renderer_port::FrameSceneSource& source,
                                                   runtime::Instant instant) override {
    ++frames;
    return m_inner->frame_prepare_scene(cache, source, instant);
  }
  std::atomic<int> frames{0};

 private:
  std::shared_ptr<renderer_port::RendererServices> m_inner;
};

/// A host with a titled window and nothing in it; tests add their widgets.
class PlainHost : public runtime::AppHost {
 public:
  explicit PlainHost(std::string title) : m_title(std::move(title)) {}
  std::string window_title() override { return m_title; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{400.0, 300.0}; }
  runtime::WindowFrameMode window_frame_mode() override { return runtime::WindowFrameMode::Frameless; }
  bool needs_frame() override { return false; }
  void build_views(vantrel_controller::VantrelController&, runtime::OverlayHandle*) override {}
  runtime::HostFrameOutput frame(vantrel_controller::VantrelController&, runtime::OverlayHandle*,
                                 const runtime::HostFrameInput&) override {
    return {};
  }
  bool is_animating() override { return false; }
  std::optional<runtime::Instant> next_deadline() override { return std::nullopt; }
  bool sync_widgets(vantrel_controller::VantrelController&, runtime::OverlayHandle*,
                    const runtime::HostFrameInput&) override {
    return false;
  }
  vantrel_controller::ScrollOutcome route_input(vantrel_controller::VantrelController&, float,
                                                std::optional<runtime::WindowPoint>) override {
    return {};
  }

 private:
  std::string m_title;
};

/// A host that keeps frames coming: `build` mounts the widgets, `each_frame`
/// (optional) runs at every frame.
class AnimatingHost : public PlainHost {
 public:
  using Step = std::function<void(vantrel_controller::VantrelController&)>;
  AnimatingHost(std::string title, Step build, Step each_frame = {})
      : PlainHost(std::move(title)), m_build(std::move(build)), m_each_frame(std::move(each_frame)) {}
  bool needs_frame() override { return true; }
  bool is_animating() override { return true; }
  void build_views(vantrel_controller::VantrelController& c, runtime::OverlayHandle*) override { m_build(c); }
  runtime::HostFrameOutput frame(vantrel_controller::VantrelController& c, runtime::OverlayHandle*,
                                 const runtime::HostFrameInput&) override {
    runtime_request_frame();
    if (m_each_frame) m_each_frame(c);
    return {};
  }

 private:
  Step m_build, m_each_frame;
};

/// A private start-up log folder and recorded error boxes for each run.
class WindowProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
    runtime::reset_framework_error_state_for_tests();
    platform::set_error_box_override([this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
  }
  void TearDown() override {
    // A run that failed says why: its start-up log and any error box it raised.
    if (HasFailure()) {
      for (const auto& line : read_lines(runtime::startup_log_path())) std::fprintf(stderr, "startup log: %s\n", line.c_str());
      for (const auto& box : boxes) std::fprintf(stderr, "error box: %s\n", box.c_str());
    }
    platform::set_error_box_override({});
    log::set_sink({});
    log::set_max_level(log::Level::Info);
    runtime::reset_framework_error_state_for_tests();
  }
  std::vector<std::string> log_messages() {
    std::vector<std::string> out;
    for (const auto& line : read_lines(runtime::startup_log_path())) out.push_back(log_message(line));
    return out;
  }

  std::string title = "tavik window test " + std::to_string(::getpid());
  TempDir dir;
  ScopedEnv local{"LOCALAPPDATA", dir.path().c_str()};
  std::vector<std::string> boxes;
};

}  // namespace qim::vantrel_app::testing
