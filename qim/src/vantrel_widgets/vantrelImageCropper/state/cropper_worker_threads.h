#pragma once
// The cropper's worker threads: each has a 2 MiB stack and is kept until it
// is joined, so no worker outlives the program's shutdown (or a test).

#include <functional>

namespace qim::vantrel_widgets::vantrel_image_cropper {

/// Starts `body` on a new thread; false when the system refused the thread
/// (the body is then not run).
using WorkerLauncher = std::function<bool(std::function<void()> body)>;

/// The real launcher.
bool start_cropper_worker(std::function<void()> body);
/// Waits for every worker started so far; called at shutdown and by tests.
void join_cropper_workers();

}  // namespace qim::vantrel_widgets::vantrel_image_cropper
