// The whole application under the test display: the real run function,
// host, event loop and window, watched from outside as a desktop would.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/kdSockets/runtime_services.h"
#include "host/tests/host_window_run.h"

namespace qim_app_shared::host {
namespace {

using namespace testing;

class HostWindowTest : public at::WindowProgramTest {
 protected:
  int run(Seen& seen, std::shared_ptr<at::CountingRenderer> renderer, const std::function<void()>& drive) {
    return run_host_window(seen, std::move(renderer), drive);
  }
  std::shared_ptr<at::CountingRenderer> renderer() { return counting_renderer(); }
  bool window_shown() { return !at::visible_window(kWindowTitle).empty(); }

  at::ScopedEnv appdata{"APPDATA", dir.path().c_str()};
  at::ScopedEnv home{"HOME", dir.path().c_str()};
};

TEST_F(HostWindowTest, TheLoginWindowCarriesTitleAndIconWakesOnceAndThenRendersNothing) {
  at::ScopedEnv frame_env("QIM_WINDOW_FRAME", nullptr);
  Seen seen;
  auto counting = renderer();
  std::string icon_property;
  int woken_frames = -1, idle_renders = -1, idle_frames = -1;
  const int status = run(seen, counting, [&] {
    if (!at::wait_until([&] { return window_shown() && counting->frames > 0; })) return;
    // This process's window: a window of another program may share the title.
    const std::string window = at::own_visible_window(kWindowTitle);
    icon_property = at::run_command("xprop -len 12 -id " + window + " _NET_WM_ICON");
    settle_host(seen.host_frames);
    seen.page = seen.host->shell_state()->lock()->current_page;

    // Input from other programs on a shared display can add a frame now and
    // then; the fewest frames of a few wakes is what one wake runs.
    for (int trial = 0; trial < 3 && woken_frames != 1; ++trial) {
      const int before_wake = seen.host_frames;
      std::thread([] { core::kd_sockets::wake_ui(); }).join();
      // The wake's frame, however late a loaded machine runs it; then a
      // second in which a frame too many would show.
      at::wait_until([&] { return seen.host_frames > before_wake; });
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
  EXPECT_EQ(seen.page, ui_common::PageKind::Login);
  EXPECT_EQ(woken_frames, 1);
  // The sign-in page's logo animates for ever: while the host sleeps, the
  // renderer still draws its frames, never more than 120 a second.
  EXPECT_GT(idle_renders, 0);
  EXPECT_LE(idle_renders, 5 * 121);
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
