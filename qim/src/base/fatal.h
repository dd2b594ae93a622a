#pragma once
// The paths by which the process ends abruptly: fatal() for broken invariants
// and exhausted counters, fail_run() for a run that cannot go on (the display
// went away). The program entry installs hooks that write the start-up log
// entry and show the error box; both paths share one gate, so the first report
// is written whole before the process ends, whichever thread comes second.

#include <functional>
#include <string_view>

namespace qim {

using FatalHook = std::function<void(std::string_view message)>;

/// Installs the hook that reports a fatal error before the process ends.
void set_fatal_hook(FatalHook hook);

/// Installs the hook that reports a failed run before the process exits with 1.
void set_run_failure_hook(FatalHook hook);

/// Reports `message` through the fatal hook and aborts. Callable from any
/// thread; a second caller waits (bounded) for the first report, then ends the
/// process without a report of its own; the hook failing in turn aborts at once.
[[noreturn]] void fatal(std::string_view message);

/// Reports `message` through the run failure hook and exits with status 1,
/// without the orderly clean-up (other threads may still hold the windowing
/// layer). Serialised with fatal().
[[noreturn]] void fail_run(std::string_view message);

}  // namespace qim
