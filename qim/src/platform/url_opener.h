#pragma once
// Opening a URL with the desktop's default handler ("xdg-open"), never
// through a shell: the URL is the program's only argument. The call does
// not wait for the handler; a background thread reaps it when it exits.

#include <functional>
#include <string>
#include <vector>

#include "base/error.h"

namespace qim::platform {

/// Told once, on the reaping thread, how a started program ended: true when
/// it failed (a non-zero status or a signal), as xdg-open does when it finds
/// no browser to hand the URL to; false also when its end could not be seen.
using ProgramEnded = std::function<void(bool failed)>;

/// Starts `program` (looked up on PATH) with `args` and returns at once.
/// Fails when it could not be started; `ended`, when given, hears later how
/// it exited.
Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args,
                            ProgramEnded ended = {});

/// `spawn_detached(handler, {url}, ended)`; the handler is "xdg-open" unless
/// a caller names another.
Result<void> open_url(const std::string& url, ProgramEnded ended = {}, const std::string& handler = "xdg-open");

}  // namespace qim::platform
