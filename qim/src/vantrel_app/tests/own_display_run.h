#pragma once
// Runs a desktop application to its end on a display of the test's own, for
// tests that click or type into their window and look at it from outside: a
// private local-data folder, a clean framework error state before and after,
// and a watchdog that closes the window when the run takes too long.

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/runtime/framework_error_logger.h"
#include "vantrel_app/runtime/program_entry.h"
#include "vantrel_app/runtime/run_desktop.h"
#include "vantrel_app/tests/test_support.h"

namespace qim::vantrel_app::testing {

struct OwnDisplayRun {
  std::optional<int> status;  // none: not run, see `skipped`
  std::string skipped;
};

/// `fill` sets the host and services of the application; called on the UI
/// thread. The watchdog's `limit` is generous: a run that goes right ends
/// long before it, and a loaded machine starts Xvfb and llvmpipe slowly.
inline OwnDisplayRun run_on_own_display(const std::function<void(runtime::DesktopApp&)>& fill,
                                        std::chrono::seconds limit = std::chrono::seconds(120)) {
  if (!std::getenv("DISPLAY")) return {std::nullopt, "needs a display (the test script runs under Xvfb)"};
  PrivateDisplay display;
  if (display.name().empty()) return {std::nullopt, "Xvfb could not start a display of its own"};
  ScopedEnv own_display{"DISPLAY", display.name().c_str()};
  TempDir dir;
  ScopedEnv local{"LOCALAPPDATA", dir.path().c_str()};
  runtime::reset_framework_error_state_for_tests();
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (!done) runtime_post_window_command({.kind = WindowCommandKind::Close});
  });
  const int status = runtime::program_entry([&](runtime::WindowFrameMode mode) {
    runtime::DesktopApp desktop;
    fill(desktop);
    return runtime::run_desktop_app(mode, std::move(desktop));
  });
  done = true;
  watchdog.join();
  runtime::reset_program_entry_state_for_tests();
  return {status, {}};
}

}  // namespace qim::vantrel_app::testing
