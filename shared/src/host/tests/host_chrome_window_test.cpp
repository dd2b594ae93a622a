// The frameless window's chrome under a desktop with a window manager: a
// display and an Openbox of the test's own, so the window manager's
// decisions reach no other test's windows. The buttons are pressed with the
// pointer as a user would.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"
#include "host/tests/host_window_run.h"
#include "shell/pages/page_views.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_icon/icon_catalog.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/mod.h"

namespace qim_app_shared::host {
namespace {

using namespace testing;
using ui_common::HostCommandKind;
using ui_common::PageKind;

/// A child process started with `argv` and an environment that names `display`.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::string& display) {
    m_pid = ::fork();
    if (m_pid != 0) return;
    ::setenv("DISPLAY", display.c_str(), 1);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    ::_exit(127);
  }
  ~Child() {
    if (m_pid <= 0) return;
    ::kill(m_pid, SIGTERM);
    ::waitpid(m_pid, nullptr, 0);
  }
  /// False once the process has ended.
  bool running() {
    if (m_pid <= 0) return false;
    if (::waitpid(m_pid, nullptr, WNOHANG) != m_pid) return true;
    m_pid = -1;
    return false;
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

 private:
  pid_t m_pid = -1;
};

bool on_path(const std::string& program) {
  return !at::run_command("command -v " + program + " 2>/dev/null").empty();
}

/// The display number a server started with `-displayfd` writes to `fd` once
/// it listens, or nothing when it ends or stays silent for 20 s. The server
/// picks a number no other server holds, so parallel tests cannot race for one.
std::string read_display_number(int fd) {
  std::string number;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 20000) <= 0) return {};
    char c = 0;
    if (::read(fd, &c, 1) != 1) return {};
    if (c == '\n') return number;
    number.push_back(c);
  }
}

class HostChromeWindowTest : public at::WindowProgramTest {
 protected:
  void SetUp() override {
    at::WindowProgramTest::SetUp();
    if (IsSkipped()) return;
    if (!on_path("Xvfb") || !on_path("openbox")) GTEST_SKIP() << "needs Xvfb and openbox (scripts/setup installs them)";
    // Under a loaded machine, with many servers starting and ending, the
    // window manager now and then could not reach the display a new server
    // named, and ended at once: a new pair is started then.
    bool desktop = false;
    for (int attempt = 0; attempt < 3 && !desktop; ++attempt) desktop = start_desktop();
    ASSERT_TRUE(desktop) << "no Xvfb with a running Openbox";
  }
  /// An Xvfb and an Openbox on it, the display named in DISPLAY; false when
  /// the window manager ended or did not come up within a minute.
  bool start_desktop() {
    manager.reset();
    kept.reset();
    env.reset();
    server.reset();
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return false;
    server = std::make_unique<Child>(
        std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(pipe_fds[1]), "-screen", "0", "1280x1024x24",
                                 "-nolisten", "tcp", "-noreset"},
        ":0");
    ::close(pipe_fds[1]);
    const std::string number = read_display_number(pipe_fds[0]);
    ::close(pipe_fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    env = std::make_unique<at::ScopedEnv>("DISPLAY", display.c_str());
    kept = at::RunDisplay::keep(display);
    manager = std::make_unique<Child>(std::vector<std::string>{"openbox"}, display);
    // Openbox names its check window as soon as it holds the display, and
    // its client list only once it has finished starting: a window mapped
    // in between was once left unmapped and unmanaged, with SDL waiting for
    // ever to see it shown.
    const auto up = [&] {
      const std::string root = at::run_command("xprop -root _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST 2>/dev/null");
      return root.find("_NET_SUPPORTING_WM_CHECK(WINDOW): window id") != std::string::npos &&
             root.find("_NET_CLIENT_LIST(WINDOW)") != std::string::npos;
    };
    at::wait_until([&] { return up() || !manager->running(); });
    return up();
  }
  void TearDown() override {
    manager.reset();
    kept.reset();
    env.reset();
    server.reset();
    at::WindowProgramTest::TearDown();
  }

  /// This process's window, once it is shown and drawn.
  std::string window(at::CountingRenderer& renderer) {
    const std::string id = at::own_visible_window("tavik.cal");
    at::wait_until([&] { return renderer.frames > 0; });
    return id;
  }
  std::string window_state(const std::string& id) { return at::run_command("xprop -id " + id + " _NET_WM_STATE"); }
  /// A press and release at a point of the window, logical pixels from its top-left corner.
  void click(const std::string& id, int x, int y) {
    at::run_command("xdotool mousemove --window " + id + " " + std::to_string(x) + " " + std::to_string(y) +
                    " click --delay 0 1 2>/dev/null");
  }

  std::string display;
  std::unique_ptr<Child> server, manager;
  std::unique_ptr<at::ScopedEnv> env, kept;
  at::ScopedEnv appdata{"APPDATA", dir.path().c_str()};
  at::ScopedEnv home{"HOME", dir.path().c_str()};
  at::ScopedEnv frame_env{"QIM_WINDOW_FRAME", nullptr};
};

// The window buttons' centres in the 400 unit wide window: 28 units each,
// 4 apart, 2 from the right edge, in the 34 unit title bar.
constexpr int kButtonY = 17;
constexpr int kCloseX = 400 - 2 - 14, kMaximiseX = kCloseX - 32, kPinX = kCloseX - 96;

TEST_F(HostChromeWindowTest, PinAndMaximiseFollowTheWindowAndCloseEndsTheProgram) {
  Seen seen;
  auto counting = counting_renderer();
  std::atomic<bool> restore_shown{false}, pin_shown{false};
  std::string pinned_state, maximised_state;
  bool closed_by_button = false;
  const int status = run_host_window(
      seen, counting,
      [&] {
        const std::string id = window(*counting);
        if (id.empty()) return;
        settle_host(seen.host_frames);
        click(id, kPinX, kButtonY);
        at::wait_until([&] { return window_state(id).find("_NET_WM_STATE_ABOVE") != std::string::npos && pin_shown; });
        pinned_state = window_state(id);
        click(id, kMaximiseX, kButtonY);
        at::wait_until([&] { return restore_shown.load(); });
        maximised_state = window_state(id);
        // Maximised, the close button sits at the screen's right edge.
        const int width = std::stoi(at::run_command("xdotool getwindowgeometry " + id +
                                                    " | sed -n 's/.*Geometry: \\([0-9]*\\)x.*/\\1/p'") + "0") / 10;
        click(id, width - 2 - 14, kButtonY);
        closed_by_button = at::wait_until([&] { return at::visible_window(kWindowTitle).empty(); });
      },
      [&](vc::VantrelController& controller, const Host& host) {
        const auto& chrome = host.page_views()->chrome;
        namespace vb = qim::vantrel_widgets::vantrel_button;
        if (auto* b = vc::controller_widget_as<vb::VantrelButton>(controller, chrome.maximise_button)) {
          // The catalog is registered when the program starts.
          const auto* restore = qim::vantrel_icon::icon_catalog_find("restore");
          restore_shown = restore && b->icon == restore;
        }
        if (auto* b = vc::controller_widget_as<vb::VantrelButton>(controller, chrome.pin_button)) pin_shown = b->toggled;
      });

  EXPECT_EQ(status, 0);
  EXPECT_NE(pinned_state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << pinned_state;
  EXPECT_TRUE(pin_shown);
  EXPECT_TRUE(restore_shown);
  EXPECT_NE(maximised_state.find("_NET_WM_STATE_MAXIMIZED"), std::string::npos) << maximised_state;
  EXPECT_TRUE(closed_by_button);
  EXPECT_TRUE(boxes.empty());
}

TEST_F(HostChromeWindowTest, EveryShellPageRestsWithoutFrames) {
  // Every service refuses at once, as when the machine is offline: the pages'
  // loads end in their failure states, which must rest too.
  const auto kept = core::kd_sockets::service_addresses();
  core::kd_sockets::set_service_addresses({"http://127.0.0.1:1", "http://127.0.0.1:1", "http://127.0.0.1:1"});
  core::kd_sockets::transport_set_backend_config(
      std::make_shared<const core::kd_sockets::BackendConfig>(core::kd_sockets::BackendConfig{"http://127.0.0.1:1"}));
  Seen seen;
  auto counting = counting_renderer();
  std::vector<std::pair<PageKind, int>> idle;
  std::atomic<int> shown_page{-1};
  // Nothing is stored, so the month opens with its zoom locked, on today's
  // week zoomed: the page must rest once that zoom has eased in.
  std::atomic<bool> month_locked{false};
  const int status = run_host_window(
      seen, counting,
      [&] {
        if (window(*counting).empty()) return;
        {
          auto session = core::kd_core::client_state_lock();
          auto& s = session.session();
          s.primary_login_identifier = s.email = "person@example.org";
          s.session_token = "token-1";
          s.user_uuid = "user-1";
          s.account_state = "active";
        }
        // The settings page is left out: its account load asks for an
        // identity token, which this made-up session has no refresh token to
        // get, so the session ends and the sign-in page shows, whose logo
        // animates without end.
        for (PageKind page : {PageKind::CalendarMonth, PageKind::CalendarWeek, PageKind::CalendarDay,
                              PageKind::CalendarAgenda, PageKind::CalendarYear, PageKind::Notifications}) {
          ui_common::host_command_push(*seen.host->shell_state(), {HostCommandKind::GoToPage, page, {}});
          at::wait_until([&] { return shown_page == int(page); });
          settle_within_minute(*counting, seen.host_frames, std::chrono::seconds(2));
          const int before = counting->frames + seen.host_frames;
          std::this_thread::sleep_for(std::chrono::seconds(2));
          idle.emplace_back(page, counting->frames + seen.host_frames - before);
        }
        auto session = core::kd_core::client_state_lock();
        session.session() = {};
      },
      [&](vc::VantrelController& controller, const Host& host) {
        shown_page = int(host.shell_state()->lock()->current_page);
        namespace cal = qim::vantrel_widgets::vantrel_calendar;
        if (const auto id = host.page_views()->calendar_views[std::uint8_t(PageKind::CalendarMonth)])
          if (const auto* month =
                  dynamic_cast<const cal::VantrelCalendar*>(vc::controller_widget(controller, *id)))
            month_locked = month_locked || month->state.zoom_on_tap;
      });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(month_locked) << "the month did not open with its zoom locked";
  ASSERT_EQ(idle.size(), 6u);
  for (const auto& [page, frames] : idle) EXPECT_EQ(frames, 0) << int(page);
  core::kd_sockets::set_service_addresses(kept);
}

}  // namespace
}  // namespace qim_app_shared::host
