// The window as assistive technology reads it: `./scripts/run --local` on a
// D-Bus session of its own, where the accessibility bus of at-spi2-core is
// started on demand, read and driven by a pyatspi script (atspi_probe.py)
// as a screen reader would: the application is found by its name, every
// control of the sign-in page is an object with a role, a name and its
// states; focus moves and typed text arrive as events; and the Sign In
// button's action signs in as a click would, onto the month page, whose
// controls are named too, whose grid is a table of named days, and where
// the editor, the question closing it and the app menu are read as well.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kBusDaemon = "/usr/bin/dbus-daemon";
constexpr const char* kBusLauncher = "/usr/libexec/at-spi-bus-launcher";
constexpr const char* kPython = "/usr/bin/python3";

class AccessibilityWindowRun : public LocalServicesWindowRun {
 protected:
  void TearDown() override {
    LocalServicesWindowRun::TearDown();
    // The session bus ends last: the window and the probe were its clients.
    if (bus_daemon > 0) {
      ::kill(bus_daemon, SIGTERM);
      ::waitpid(bus_daemon, nullptr, 0);
    }
  }

  /// Starts a session bus of the test's own; its address, or empty.
  std::string start_session_bus() {
    int out[2];
    if (::pipe(out) != 0) return {};
    bus_daemon = ::fork();
    if (bus_daemon == 0) {
      ::close(out[0]);
      const std::string fd = "--print-address=" + std::to_string(out[1]);
      ::execl(kBusDaemon, kBusDaemon, "--session", "--nofork", "--nopidfile", fd.c_str(), nullptr);
      std::_Exit(127);
    }
    ::close(out[1]);
    std::string address;
    char c = 0;
    while (::read(out[0], &c, 1) == 1 && c != '\n') address += c;
    ::close(out[0]);
    return address;
  }

  pid_t bus_daemon = -1;
};

TEST_F(AccessibilityWindowRun, SignInPageIsReadAndDrivenThroughAtSpi) {
  for (const char* needed : {kBusDaemon, kBusLauncher, kPython}) {
    if (!fs::exists(needed)) GTEST_SKIP() << needed << " is missing: install dbus, at-spi2-core and python3-pyatspi";
  }
  if (run_command(std::string(kPython) + " -c 'import pyatspi; print(1)' 2>/dev/null") != "1")
    GTEST_SKIP() << "python3-pyatspi is missing";
  const std::string bus = start_session_bus();
  ASSERT_FALSE(bus.empty()) << "the session bus did not start";
  app.env.emplace_back("DBUS_SESSION_BUS_ADDRESS", bus);
  app.env.emplace_back("NO_AT_BRIDGE", "0");
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(wait_until([&] { return shows("Sign In"); }, 60s)) << "no sign-in page; " << page_state();

  const std::string probe = std::string(TAVIK_SOURCE_DIR) + "/testing/local_services/tests/atspi_probe.py";
  const std::string command = "DBUS_SESSION_BUS_ADDRESS='" + bus + "' timeout 180 " + kPython + " '" + probe +
                              "' 'Sign In' '" + printed["demo e-mail"] + "' '" + printed["demo password"] + "' '" + window +
                              "' 'Add Event' 'Special day' 'Discard' 'App Menu' 'Sign Out' 'Feedback' 'Close' 2>&1";
  std::string said;
  int status = -1;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, p)) said += line;
    status = ::pclose(p);
  }
  ASSERT_TRUE(WIFEXITED(status)) << said;
  if (WEXITSTATUS(status) == 77) GTEST_SKIP() << said;
  ASSERT_EQ(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find("control: push button 'Sign In'"), std::string::npos) << said;
  EXPECT_NE(said.find("control: text 'E-mail'"), std::string::npos) << said;
  EXPECT_NE(said.find("month cell: "), std::string::npos) << said;
  EXPECT_NE(said.find("control: radio button 'Special day'"), std::string::npos) << said;
  EXPECT_NE(said.find("the app menu: "), std::string::npos) << said;
  // What the action did is what a click does: the window leaves the sign-in page.
  EXPECT_TRUE(wait_until([&] { return !shows("Forgot Password?"); }, 60s)) << page_state();
  // The probe has gone and nobody listens any more: on the bus or not, a
  // page at rest draws nothing.
  EXPECT_TRUE(app.wait_idle()) << "the month page kept drawing on the accessibility bus";
}

}  // namespace
}  // namespace tavik::testing
