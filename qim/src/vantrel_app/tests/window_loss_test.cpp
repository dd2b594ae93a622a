// Losing the display or the window under a running program: the run ends
// through the failure path, with a start-up log line naming the cause and
// status 1, instead of the windowing library's own exit.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "vantrel_app/clear_renderer/clear_renderer.h"
#include "vantrel_app/tests/window_run_support.h"
#include "vantrel_app/tests/x_window_tools.h"

namespace qim::vantrel_app::runtime {
namespace {

using testing::ScopedEnv;

class WindowLossTest : public testing::WindowProgramTest {
 protected:
  // Runs until `act` has been done to the visible window (given its X id).
  int run_and(const std::function<void(const std::string&)>& act) {
    return testing::run_program([&] { return std::make_unique<testing::PlainHost>(title); },
                                clear_renderer::make_clear_renderer({0.0, 0.0, 1.0, 1.0}), [&] {
                                  std::string window;
                                  if (testing::wait_until([&] { return !(window = testing::visible_window(title)).empty(); })) {
                                    // Act once the clear colour is on screen: the render surface exists by then.
                                    testing::wait_until([&] {
                                      const auto p = testing::window_pixel(window);
                                      return p && (*p)[0] == 0 && (*p)[1] == 0 && (*p)[2] == 255;
                                    }, std::chrono::seconds(10));
                                    act(window);
                                  }
                                });
  }
  std::string last_log_message() {
    const auto lines = log_messages();
    return lines.empty() ? std::string() : lines.back();
  }
};

// The run is a child process of the test's: it writes its log where the
// test, its parent, looks for it.
std::string log_folder_of(pid_t test_process) { return "/tmp/tavik-loss-test-" + std::to_string(test_process); }

TEST_F(WindowLossTest, KilledConnectionEndsTheRunNamingTheDisplay) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Made here, so that the run in the child process keeps it and the log
  // line names the display this test knows.
  const testing::RunDisplay display;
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
