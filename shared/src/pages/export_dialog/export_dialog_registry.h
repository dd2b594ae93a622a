#pragma once
// The open export dialogs, weakly held, so the host keeps drawing frames while
// an export's outcome waits in a dialog's slot.

#include <memory>

#include "pages/export_dialog/export_dialog_state.h"

namespace qim_app_shared::pages::export_dialog {

void export_dialog_register(const std::shared_ptr<ExportDialogState>& state);
/// True while a registered dialog's slot holds an outcome nobody took.
bool export_dialog_needs_frame();

}  // namespace qim_app_shared::pages::export_dialog
