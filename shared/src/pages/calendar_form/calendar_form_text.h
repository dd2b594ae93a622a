#pragma once
// The texts of the calendar dialogs in the UI language, and their one-button
// message dialog.

#include <cstdint>
#include <string>

#include "languages/text_id.h"
#include "languages/ui_text.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::calendar_form {

/// A dialog with `title`, `message` and "Close".
void show_calendar_message(const qim::vantrel_overlay::dialog::OverlayHandle& overlay, const std::string& title,
                           const std::string& message);

}  // namespace qim_app_shared::pages::calendar_form
