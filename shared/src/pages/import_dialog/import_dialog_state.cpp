/*
 * Creates the shared dialog state and writes its button flags so that a frame is requested only on
 * a real change.
 */
#include "pages/import_dialog/import_dialog_state.h"

#include "core/kdSockets/runtime_services.h"
#include "languages/translate.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::import_dialog {

ImportDialogHandle import_dialog_state_new(core::kd_core::SessionSnapshot session) {
  auto state = std::make_shared<ImportDialogState>();
  state->session = std::move(session);
  state->progress_status->text = languages::ui_text(texts::calendar_import::loading_calendars);
  return state;
}

void set_shared_flag(const SharedFlag& flag, bool value) {
  // The swap and the comparison use one atomic step, so true over true requests nothing.
  if (flag->exchange(value) != value) core::kd_sockets::runtime_request_frame();
}

}  // namespace qim_app_shared::pages::import_dialog
