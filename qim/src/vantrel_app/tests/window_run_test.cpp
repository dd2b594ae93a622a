// Whole-program runs under the test display: the real event loop, window,
// frame clock, render worker and GPU layer, with a host that drives the
// run from inside and closes it with a window command.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

#include "base/log.h"
#include "platform/message_box.h"
#include "vantrel_app/clear_renderer/clear_renderer.h"
#include "vantrel_app/events/runtime_event_proxy.h"
#include "vantrel_app/native/runtime_services.h"
#include "vantrel_app/native/ui_callback_queue.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/runtime/startup_log.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_widgets/widget/vantrel_widget.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
namespace vw = vantrel_widgets;
using testing::ScopedEnv;
using testing::TempDir;
using testing::run_command;
using testing::window_pixel;

class Target : public vw::VantrelWidget {
 public:
  explicit Target(std::atomic<int>& taps) : m_taps(taps) {}
  vw::WidgetTypeId type_id() const override { return vw::widget_type_id("tests::runtime::RunTarget"); }
  vw::WidgetClass widget_class() const override { return vw::WidgetClass::Leaf; }
  std::string_view type_name() const override { return "tests::runtime::RunTarget"; }
  void render(vw::DisplayList&, const vw::Rect&, const vw::LayoutContext&) override {}
  bool tap(float, float, const vw::Rect&, const vw::LayoutContext&) override {
    ++m_taps;
    return true;
  }

 private:
  std::atomic<int>& m_taps;
};

// Looks at its own window from outside (xdotool, xwd) as the run goes on.
struct RunObservations {
  std::string title = "tavik run test " + std::to_string(::getpid());
  bool visible_before_first_frame = true;
  std::optional<std::array<int, 3>> pixel;
  std::atomic<int> taps{0};
  bool clicked = false;
  int frames = 0;
  bool services_attached = false;
  std::thread::id ui_thread;
  std::atomic<bool> callback_ran_on_ui_thread{false};
};

class ObservingHost : public Host {
 public:
  explicit ObservingHost(RunObservations& seen) : m_seen(seen) {}
  std::string window_title() override { return m_seen.title; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{640.0, 480.0}; }
  WindowFrameMode window_frame_mode() override { return WindowFrameMode::Frameless; }
  bool needs_frame() override { return false; }
  void attach_services(std::shared_ptr<native::RuntimeServices> services) override {
    m_seen.services_attached = services && services->waker && services->dispatcher;
  }
  void build_views(vc::VantrelController& controller, OverlayHandle*) override {
    m_seen.ui_thread = std::this_thread::get_id();
    if (m_seen.frames == 0) m_seen.visible_before_first_frame = !visible_window().empty();
    vc::controller_insert_widget(controller, std::nullopt, vw::Rect{0, 0, 2, 2}, {},
                                 std::make_unique<Target>(m_seen.taps));
  }
  HostFrameOutput frame(vc::VantrelController&, OverlayHandle*, const HostFrameInput&) override {
    ++m_seen.frames;
    const std::string window = visible_window();
    if (!window.empty() && !m_seen.clicked) {
      // With the render worker the window is shown before its first frame
      // lands: look again (bounded) until the frame is there.
      for (int i = 0; i < 100; ++i) {
        m_seen.pixel = window_pixel(window);
        if (m_seen.pixel == std::array<int, 3>{255, 0, 0}) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      m_seen.clicked = true;
      std::system(("xdotool mousemove --window " + window + " 320 240 click 1").c_str());
      // Background work hands its result to the UI thread through the callback queue.
      std::thread([&seen = m_seen] {
        native::post_ui_callback([&seen] {
          seen.callback_ran_on_ui_thread = std::this_thread::get_id() == seen.ui_thread;
        });
      }).join();
    }
    if (m_seen.taps.load() > 0 && m_seen.callback_ran_on_ui_thread) {
      runtime_post_window_command({.kind = WindowCommandKind::Close});
    }
    runtime_request_frame();  // keep update passes coming until the click arrives
    return {};
  }
  bool is_animating() override { return false; }
  std::optional<Instant> next_deadline() override { return std::nullopt; }
  bool sync_widgets(vc::VantrelController&, OverlayHandle*, const HostFrameInput&) override { return false; }
  vc::ScrollOutcome route_input(vc::VantrelController&, float, std::optional<WindowPoint>) override { return {}; }

 private:
  std::string visible_window() { return run_command("xdotool search --onlyvisible --name '" + m_seen.title + "' 2>/dev/null"); }
  RunObservations& m_seen;
};

class WindowRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs a display (the test script runs under Xvfb)";
    reset_framework_error_state_for_tests();
    platform::set_error_box_override([this](std::string_view, std::string_view text) { boxes.emplace_back(text); });
  }
  void TearDown() override {
    platform::set_error_box_override({});
    log::set_sink({});
    log::set_max_level(log::Level::Info);
    reset_framework_error_state_for_tests();
  }

  int run(RunObservations& seen) {
    // A run that goes wrong must still end: close it from outside after a while.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
      for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
      if (!done) runtime_post_window_command({.kind = WindowCommandKind::Close});
    });
    const int status = program_entry([&](WindowFrameMode mode) {
      DesktopApp app;
      app.make_host = [&](WindowFrameMode) { return std::make_unique<ObservingHost>(seen); };
      app.services.renderer = clear_renderer::make_clear_renderer({1.0, 0.0, 0.0, 1.0});
      return run_desktop_app(mode, std::move(app));
    });
    done = true;
    watchdog.join();
    return status;
  }
  std::vector<std::string> log_messages() {
    std::vector<std::string> out;
    for (const auto& line : testing::read_lines(startup_log_path())) out.push_back(testing::log_message(line));
    return out;
  }

  TempDir dir;
  ScopedEnv local{"LOCALAPPDATA", dir.path().c_str()};
  std::vector<std::string> boxes;
};

TEST_F(WindowRunTest, WindowAppearsWithItsFirstFrameTakesAClickAndClosesCleanly) {
  ScopedEnv executor("QIM_RENDER_EXECUTOR", nullptr);
  RunObservations seen;
  const int status = run(seen);

  EXPECT_EQ(status, 0);
  EXPECT_FALSE(seen.visible_before_first_frame);
  ASSERT_TRUE(seen.pixel);
  EXPECT_EQ(*seen.pixel, (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(seen.taps.load(), 1);
  EXPECT_TRUE(seen.services_attached);
  EXPECT_TRUE(seen.callback_ran_on_ui_thread);
  const auto lines = log_messages();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "Entering QIM desktop runtime");
  EXPECT_EQ(lines[2], "Desktop runtime exited normally");
  EXPECT_TRUE(boxes.empty());
}

TEST_F(WindowRunTest, UnsupportedExecutorEndsTheRunWithAFailure) {
  ScopedEnv executor("QIM_RENDER_EXECUTOR", "bogus");
  RunObservations seen;
  EXPECT_EQ(run(seen), 1);
  const auto lines = log_messages();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "QIM runtime failed: qim::vantrel_app::runtime: unsupported runtime QIM_RENDER_EXECUTOR=\"bogus\"; "
            "expected inline or threaded");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].starts_with("tavik.cal could not start."));
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
