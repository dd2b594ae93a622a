#pragma once
// A dialog whose body shows a busy spinner above a message the caller keeps
// changing while it is open.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_widgets/vantrelProgress/progress_body.h"

namespace qim::vantrel_overlay::dialog {

struct ProgressDialog {
  std::string title;  // may be empty
  /// Shown in order up to the first absent entry.
  std::vector<std::optional<DialogButton>> buttons;
  std::shared_ptr<vantrel_widgets::vantrel_progress::ProgressMessageCell> message;
  std::function<void()> tick;  // once a frame while open
};

/// Queues the dialog; it is shown at the next frame.
OverlayId open_progress_dialog(const OverlayHandle& handle, runtime::OverlaySpec entry, ProgressDialog description);

}  // namespace qim::vantrel_overlay::dialog
