#pragma once
// The task slots of the import dialogs that were opened, weakly held, so
// the host keeps drawing frames while a result waits to be applied.

#include <memory>

#include "pages/import_dialog/import_dialog_result.h"

namespace qim_app_shared::pages::import_dialog {

void import_task_slot_register(const std::shared_ptr<ImportTaskSlot>& slot);
/// True while a live dialog's slot holds a result nobody took; drops the
/// entries of closed dialogs.
bool import_dialog_needs_frame();

}  // namespace qim_app_shared::pages::import_dialog
