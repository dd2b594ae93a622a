// Losing the display or the window under a running program: the run ends
// through the failure path, with a start-up log line naming the cause and
// status 1, instead of the windowing library's own exit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base/log.h"
#include "platform/message_box.h"
#include "vantrel_app/clear_renderer/clear_renderer.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/startup_log.h"
#include "vantrel_app/tests/test_support.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_app/tests/x_window_tools.h"
#include "vantrel_controller/vantrel_controller.h"

namespace qim::vantrel_app::runtime {
namespace {

namespace vc = vantrel_controller;
using testing::ScopedEnv;
using testing::TempDir;

class PlainHost : public Host {
 public:
  explicit PlainHost(std::string title) : m_title(std::move(title)) {}
  std::string window_title() override { return m_title; }
  std::optional<std::pair<double, double>> initial_window_size() override { return std::pair{320.0, 240.0}; }
  WindowFrameMode window_frame_mode() override { return WindowFrameMode::Frameless; }
  bool needs_frame() override { return false; }
  void build_views(vc::VantrelController&, OverlayHandle*) override {}
  HostFrameOutput frame(vc::VantrelController&, OverlayHandle*, const HostFrameInput&) override { return {}; }
  bool is_animating() override { return false; }
  std::optional<Instant> next_deadline() override { return std::nullopt; }
  bool sync_widgets(vc::VantrelController&, OverlayHandle*, const HostFrameInput&) override { return false; }
  vc::ScrollOutcome route_input(vc::VantrelController&, float, std::optional<WindowPoint>) override { return {}; }

 private:
  std::string m_title;
};

class WindowLossTest : public ::testing::Test {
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
  // Runs until `act` has been done to the visible window (given its X id).
  int run_and(const std::function<void(const std::string&)>& act) {
    return testing::run_program([&] { return std::make_unique<PlainHost>(title); },
                                clear_renderer::make_clear_renderer({0.0, 0.0, 1.0, 1.0}), [&] {
                                  std::string window;
                                  if (testing::wait_until([&] { return !(window = testing::visible_window(title)).empty(); })) {
                                    act(window);
                                  }
                                });
  }
  std::string last_log_message() {
    const auto lines = testing::read_lines(startup_log_path());
    return lines.empty() ? std::string() : testing::log_message(lines.back());
  }

  std::string title = "tavik loss test " + std::to_string(::getpid());
  TempDir dir;
  ScopedEnv local{"LOCALAPPDATA", dir.path().c_str()};
  std::vector<std::string> boxes;
};

// The run is a child process of the test's: it writes its log where the
// test, its parent, looks for it.
std::string log_folder_of(pid_t test_process) { return "/tmp/tavik-loss-test-" + std::to_string(test_process); }

TEST_F(WindowLossTest, KilledConnectionEndsTheRunNamingTheDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string folder = log_folder_of(::getpid());
  ScopedEnv shared("LOCALAPPDATA", folder.c_str());
  EXPECT_EXIT(
      {
        ScopedEnv parents("LOCALAPPDATA", log_folder_of(::getppid()).c_str());
        run_and([](const std::string& window) { testing::run_command("xdotool windowkill " + window); });
      },
      ::testing::ExitedWithCode(1), "");
  const std::string last = last_log_message();
  std::filesystem::remove_all(folder);
  EXPECT_EQ(last,
            "QIM runtime failed: qim::platform: lost the connection to the display \"" +
                std::string(std::getenv("DISPLAY")) + "\"");
}

TEST_F(WindowLossTest, WindowDestroyedByAnotherProgramEndsTheRunWithAFailure) {
  const int status = run_and([](const std::string& window) { testing::destroy_x_window(window); });
  EXPECT_EQ(status, 1);
  EXPECT_EQ(last_log_message(),
            "QIM runtime failed: qim::vantrel_app::runtime: the application window was destroyed by another program");
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
