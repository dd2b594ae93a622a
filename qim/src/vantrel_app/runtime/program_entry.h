#pragma once
// The first code of the process: opens the start-up log, installs the fatal
// error path and the process logger, reads the start-up switches, runs the
// desktop application and turns its outcome into an exit status.

#include <functional>

#include "base/error.h"
#include "vantrel_app/runtime/startup_switches.h"

namespace qim::vantrel_app::runtime {

/// The application's run function; returns when the event loop has ended.
/// A failure's message and cause are printed as "<message>: <cause>".
using RunDesktopApp = std::function<Result<void>(WindowFrameMode)>;

/// Gives the process exit status: 0 after a normal run, 1 after a failure.
int program_entry(const RunDesktopApp& run_desktop_app);

/// Installs the fatal-error and run-failure hooks and the terminate handler
/// (part of program_entry; exposed for tests of the fatal path).
void install_startup_fatal_hook();

/// Puts back the process state a run of program_entry leaves behind: the
/// framework error state and logger, no fatal or run-failure hook, and the
/// terminate handler from before. Tests that run the entry in a process whose
/// later cases die with their own messages call it after each run.
void reset_program_entry_state_for_tests();

/// The start-up log entry written for a fatal error.
std::string startup_fatal_entry(std::string_view thread_name, std::string_view message);

}  // namespace qim::vantrel_app::runtime
