#pragma once
// The editor's small message dialogs: a title, one text and a "Close" button,
// opened new or put in place of an open dialog.

#include <optional>
#include <string>

#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::event_editor {

qim::vantrel_overlay::dialog::DialogContent message_dialog_content(std::string title, std::string text);
/// Opens it; answers the new dialog's id.
qim::vantrel_overlay::runtime::OverlayId show_message_dialog(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                                             std::string title, std::string text);
/// In place of `in_place` when given, else as a new dialog.
void show_message_dialog_in_place(const qim::vantrel_overlay::runtime::OverlayHandle& overlay,
                                  std::optional<qim::vantrel_overlay::runtime::OverlayId> in_place, std::string title,
                                  std::string text);

}  // namespace qim_app_shared::pages::event_editor
