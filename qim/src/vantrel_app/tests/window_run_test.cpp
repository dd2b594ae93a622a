// Whole-program runs under the test display: the real event loop, window,
// frame clock, render worker and GPU layer, with a host that drives the
// run from inside and closes it with a window command.

#include <sys/resource.h>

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
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/native/runtime_services.h"
#include "vantrel_app/native/ui_callback_queue.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/runtime/startup_log.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_controller/widget/vantrel_widget.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
namespace vw = vantrel_widgets;
using testing::ScopedEnv;
using testing::TempDir;
using testing::run_command;
using testing::window_pixel;

// A leaf widget that draws nothing and counts its taps in a counter it does not own; the counter
// must outlive the widget, so it sits in the RunObservations the test makes before the run.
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
  // Starts as the failing value, so a run that never builds its views cannot pass the check.
  bool visible_before_first_frame = true;
  std::optional<std::array<int, 3>> pixel;
  std::atomic<int> taps{0};
  bool clicked = false;
  int frames = 0;
  bool services_attached = false;
  std::thread::id ui_thread;
  std::atomic<bool> callback_ran_on_ui_thread{false};
};

// Drives the run from its own callbacks: build_views notes the thread and whether the window
// already shows, then frame checks the clear colour, clicks once, posts a callback and asks for
// the close when both have arrived. Findings go into RunObservations, as the test has no hold of
// the host itself.
class ObservingHost : public AppHost {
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
    // Asked only while no frame has run, so a later rebuild of the views cannot overwrite the
    // answer.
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
      testing::wait_until([&] {
        // An empty reading compares unequal to red, so polling goes on; the last reading stays in
        // `pixel` for the test to judge even when the limit runs out.
        m_seen.pixel = window_pixel(window);
        return m_seen.pixel == std::array<int, 3>{255, 0, 0};
      });
      // Set even if the colour never came, so that neither the wait nor the click is repeated on
      // later frames; the test expects exactly one tap.
      m_seen.clicked = true;
      // 320 240 is the middle of the 640x480 size asked for in initial_window_size.
      std::system(("xdotool mousemove --window " + window + " 320 240 click --delay 0 1").c_str());
      // Background work hands its result to the UI thread through the callback queue.
      std::thread([&seen = m_seen] {
        // Captures the observations rather than the host, so the callback needs no living host.
        // The join below waits until the callback is posted, not until it has run.
        native::post_ui_callback([&seen] {
          seen.callback_ran_on_ui_thread = std::this_thread::get_id() == seen.ui_thread;
        });
      }).join();
    }
    // Click and callback may arrive in either order and on a later frame, so both are tested at
    // each frame. If one never comes, run_program's own time limit asks for the close.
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
  std::string visible_window() { return testing::visible_window(m_seen.title); }
  RunObservations& m_seen;
};

class WindowRunTest : public testing::WindowProgramTest {
 protected:
  int run(RunObservations& seen) {
    // No drive function is given, so run_program's 60 s limit counts from the start of its driver
    // thread. The red clear colour is the 255, 0, 0 that frame() waits for.
    return testing::run_program([&] { return std::make_unique<ObservingHost>(seen); },
                                clear_renderer::make_clear_renderer({1.0, 0.0, 0.0, 1.0}));
  }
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
  // The count must hold before lines[1] and lines[2] are read; the text of the first line is left
  // unchecked.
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

// CPU time of the whole process, user plus system over all its threads, so work on the render
// worker counts too. For example 1 s 250000 us user and 0 s 500000 us system give 1 + 0.75 = 1.75.
double process_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The drive function measures from its own thread while the run goes on; its results are plain
// locals, readable afterwards because run_program joins that thread before it returns.
TEST_F(WindowRunTest, AnIdleWindowRendersNothingAndSleeps) {
  auto renderer = std::make_shared<testing::CountingRenderer>(clear_renderer::make_clear_renderer({0.0, 1.0, 0.0, 1.0}));
  // -1 means not measured: an early return from the drive function leaves settled_frames at -1,
  // and the ASSERT_GT below stops the test before idle_cpu, which would pass at -1, is looked at.
  int settled_frames = -1, idle_frames = -1;
  double idle_cpu = -1;
  const int status = testing::run_program([&] { return std::make_unique<testing::PlainHost>(title); }, renderer, [&] {
    if (!testing::wait_until([&] { return !testing::visible_window(title).empty() && renderer->frames > 0; })) return;
    // Start-up has settled once no frame came for four seconds in a row (a
    // machine loaded several times over held its last settling frame back
    // for more than two).
    int last = -1, quiet_seconds = 0;
    testing::wait_until([&] {
      const int now = renderer->frames;
      // Counts equal readings in a row, about a second apart: 5, 5, 5, 5, 5 gives 0, 1, 2, 3, 4
      // and ends the wait, while a new frame sets it back to 0.
      quiet_seconds = now == last ? quiet_seconds + 1 : 0;
      last = now;
      if (quiet_seconds >= 4) return true;
      std::this_thread::sleep_for(std::chrono::seconds(1));
      return false;
    }, std::chrono::seconds(60));
    settled_frames = renderer->frames;
    const double cpu_before = process_cpu_seconds();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    idle_cpu = process_cpu_seconds() - cpu_before;
    idle_frames = renderer->frames - settled_frames;
    runtime_post_window_command({.kind = WindowCommandKind::Close});
  });

  EXPECT_EQ(status, 0);
  ASSERT_GT(settled_frames, 0);
  EXPECT_EQ(idle_frames, 0);
  // Waking for nothing (a polling loop, a frame clock left ticking) costs far
  // more than this over three seconds; sleeping costs nothing.
  EXPECT_LT(idle_cpu, 0.1);
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
