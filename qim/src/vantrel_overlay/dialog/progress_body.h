#pragma once
// A ready-made dialog body: a spinner over a message, both following a state
// that background work updates under its mutex. The dialog shows a change on
// its next frame.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim::vantrel_overlay::dialog {

/// Shared between the dialog (UI thread) and the work it reports on.
struct ProgressState {
  std::mutex mutex;
  std::string message;  // guarded by mutex
  bool busy = false;    // guarded by mutex; the spinner shows exactly while set
};

/// Runs at the start of every frame of the body, under the overlay runtime's
/// lock: it must not call back into the runtime (overlay_close included); to
/// close the dialog it posts a completion that does.
using ProgressHook = std::function<void(OverlayHandle&, OverlayId)>;

/// The builder of a progress body, for a `DialogContent`'s body. It asks for
/// a dialog at least 260 wide and exactly as tall as its column.
std::shared_ptr<DialogBodyBuilder> progress_body(std::shared_ptr<ProgressState> state, ProgressHook hook = {});

}  // namespace qim::vantrel_overlay::dialog
