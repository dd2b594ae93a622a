#pragma once
// Opening a URL with the desktop's default handler ("xdg-open"), never
// through a shell: the URL is the program's only argument. The call does
// not wait for the handler; a background thread reaps it when it exits.

#include <string>
#include <vector>

#include "base/error.h"

namespace qim::platform {

/// Starts `program` (looked up on PATH) with `args` and returns at once.
/// Fails when it could not be started.
Result<void> spawn_detached(const std::string& program, const std::vector<std::string>& args);

/// `spawn_detached("xdg-open", {url})`.
Result<void> open_url(const std::string& url);

}  // namespace qim::platform
