#pragma once
// The plain pieces most application dialogs are made of: a button with its
// action, and a titled message with its buttons.

#include <functional>
#include <string>
#include <vector>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim::vantrel_overlay::dialog {

/// A button running `action` (which may be empty) and closing the dialog
/// after it when `closes` is set.
DialogButton dialog_button(std::string label, std::function<void(OverlayHandle&, OverlayId, WidgetId)> action,
                           bool closes);
/// A titled message with its buttons.
DialogContent message_dialog_content(std::string title, std::string text, std::vector<DialogButton> buttons);

}  // namespace qim::vantrel_overlay::dialog
