// The whole application under the test display: the real run function,
// host, event loop and window, watched from outside as a desktop would.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/kdSockets/runtime_services.h"
#include "host/host.h"
#include "host/run_app.h"
#include "vantrel_app/clear_renderer/clear_renderer.h"
#include "vantrel_app/tests/window_run_support.h"

namespace qim_app_shared::host {
namespace {

namespace at = qim::vantrel_app::testing;

// The host as the program runs it, counting its frames, in a window small
// enough to stay clear of the windows other tests place low on the display.
class CountingHost : public Host {
 public:
  CountingHost(rt::WindowFrameMode mode, std::atomic<int>& frames) : Host(mode), m_frames(frames) {}
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{400.0, 300.0}; }
  rt::HostFrameOutput frame(vc::VantrelController& controller, rt::OverlayHandle* overlays,
                            const rt::HostFrameInput& input) override {
    ++m_frames;
    return Host::frame(controller, overlays, input);
  }

 private:
  std::atomic<int>& m_frames;
};

struct Seen {
  std::atomic<int> host_frames{0};
  std::atomic<rt::WindowFrameMode> mode{rt::WindowFrameMode::System};
  std::atomic<shell::pages::PageKind> page{shell::pages::PageKind::CalendarMonth};
  Host* host = nullptr;
};

class HostWindowTest : public at::WindowProgramTest {
 protected:
  /// Runs the application until `drive` returns, then closes its window.
  int run(Seen& seen, std::shared_ptr<at::CountingRenderer> renderer, const std::function<void()>& drive) {
    const at::DisplayTurn turn;
    std::atomic<bool> done{false};
    std::thread driver([&] {
      drive();
      qim::vantrel_app::runtime_post_window_command({.kind = qim::vantrel_app::WindowCommandKind::Close});
      for (int i = 0; i < 300 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    });
    const int status = rt::program_entry([&](rt::WindowFrameMode mode) {
      return run_desktop_app(mode, renderer, [&seen](rt::WindowFrameMode m) {
        auto host = std::make_unique<CountingHost>(m, seen.host_frames);
        seen.host = host.get();
        seen.mode = host->window_frame_mode();
        return host;
      });
    });
    done = true;
    driver.join();
    return status;
  }
  std::shared_ptr<at::CountingRenderer> renderer() {
    return std::make_shared<at::CountingRenderer>(qim::vantrel_app::clear_renderer::make_clear_renderer({0, 1, 0, 1}));
  }
  bool window_shown() { return !at::visible_window(kWindowTitle).empty(); }

  at::ScopedEnv appdata{"APPDATA", dir.path().c_str()};
  at::ScopedEnv home{"HOME", dir.path().c_str()};
};

/// Waits until neither the host nor the renderer made a frame for two
/// seconds in a row (a loaded machine can hold start-up work back).
void settle(at::CountingRenderer& renderer, const std::atomic<int>& host_frames) {
  int last = -1, quiet = 0;
  at::wait_until(
      [&] {
        const int now = renderer.frames + host_frames;
        quiet = now == last ? quiet + 1 : 0;
        last = now;
        if (quiet >= 2) return true;
        std::this_thread::sleep_for(std::chrono::seconds(1));
        return false;
      },
      std::chrono::seconds(30));
}

TEST_F(HostWindowTest, TheLoginWindowCarriesTitleAndIconWakesOnceAndThenRendersNothing) {
  at::ScopedEnv frame_env("QIM_WINDOW_FRAME", nullptr);
  Seen seen;
  auto counting = renderer();
  std::string icon_property;
  int woken_frames = -1, idle_renders = -1, idle_frames = -1;
  const int status = run(seen, counting, [&] {
    if (!at::wait_until([&] { return window_shown() && counting->frames > 0; })) return;
    // This process's window: a window of another program may share the title.
    const std::string window = at::run_command("xdotool search --onlyvisible --pid " + std::to_string(::getpid()) +
                                               " --name 'tavik.cal' 2>/dev/null | head -n 1");
    icon_property = at::run_command("xprop -len 12 -id " + window + " _NET_WM_ICON");
    settle(*counting, seen.host_frames);
    seen.page = seen.host->shell_state()->lock()->current_page;

    // Input from other programs on a shared display can add a frame now and
    // then; the fewest frames of a few wakes is what one wake runs.
    for (int trial = 0; trial < 3 && woken_frames != 1; ++trial) {
      const int before_wake = seen.host_frames;
      std::thread([] { core::kd_sockets::wake_ui(); }).join();
      std::this_thread::sleep_for(std::chrono::seconds(1));
      const int woken = seen.host_frames - before_wake;
      woken_frames = woken_frames < 0 ? woken : std::min(woken_frames, woken);
    }

    const int renders = counting->frames, frames = seen.host_frames;
    std::this_thread::sleep_for(std::chrono::seconds(5));
    idle_renders = counting->frames - renders;
    idle_frames = seen.host_frames - frames;
  });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.mode, rt::WindowFrameMode::Frameless);
  EXPECT_NE(icon_property.find("Icon (256 x 256)"), std::string::npos) << icon_property;
  EXPECT_EQ(seen.page, shell::pages::PageKind::Login);
  EXPECT_EQ(woken_frames, 1);
  EXPECT_EQ(idle_renders, 0);
  EXPECT_EQ(idle_frames, 0);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HostWindowTest, TheSystemFrameIsAskedForByTheEnvironment) {
  at::ScopedEnv frame_env("QIM_WINDOW_FRAME", "system");
  Seen seen;
  auto counting = renderer();
  const int status = run(seen, counting, [&] { at::wait_until([&] { return window_shown(); }); });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(seen.mode, rt::WindowFrameMode::System);
}

}  // namespace
}  // namespace qim_app_shared::host
