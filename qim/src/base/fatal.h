#pragma once
// The one path for unrecoverable errors (broken invariants, exhausted counters).
// The program entry installs a hook that writes the start-up log entry and
// shows the error box; fatal() then ends the process.

#include <functional>
#include <string_view>

namespace qim {

using FatalHook = std::function<void(std::string_view message)>;

/// Installs the hook that reports a fatal error before the process ends.
void set_fatal_hook(FatalHook hook);

/// Reports `message` through the hook (once, even if the hook itself fails
/// fatally) and aborts. Callable from any thread.
[[noreturn]] void fatal(std::string_view message);

}  // namespace qim
