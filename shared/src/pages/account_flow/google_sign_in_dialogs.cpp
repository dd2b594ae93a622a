/*
 * Starts the Google sign-in task and keeps one dialog in step with it. The start records the
 * cancel dialog's id in the login cells' progress state, and the host step later hands that same
 * state to the progress dialog, which is how one follows the other.
 */
#include "pages/account_flow/google_sign_in_dialogs.h"

#include "pages/sign_in_dialogs/sign_in_dialogs.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::account_flow {
namespace {

namespace gs = google_sign_in;
namespace sd = sign_in_dialogs;
namespace dlg = qim::vantrel_overlay::dialog;

}  // namespace

void google_sign_in_start(const login::LoginCellsRef& login, const gs::GoogleSignInCellsRef& google) {
  const std::string title = languages::ui_text(texts::sign_in::sign_in_with_google);
  // The task is started first, so a refused start shows only the message and leaves the running
  // attempt's dialog and its recorded id untouched.
  if (auto started = gs::google_sign_in_task_start(login->slot, title, *google); !started) {
    sd::sign_in_message_dialog_show(login->overlay, languages::ui_text(texts::additional::google_sign_in_failed),
                                    started.error().message);
    return;
  }
  dlg::DialogContent content;
  content.title = title;
  content.has_title = true;
  content.body = languages::ui_text(texts::additional::complete_sign_in_in);
  // Wide enough for the one-line instruction.
  content.max_size = std::array<float, 2>{560, 0};
  dlg::DialogButton cancel;
  cancel.label = languages::ui_text(texts::common::cancel);
  // Pressing Cancel only asks the task to stop; the dialog stays until it is closed through the
  // recorded id.
  cancel.closes = false;
  // Weak, so an open dialog does not keep the sign-in cells alive.
  std::weak_ptr<gs::GoogleSignInCells> weak = google;
  cancel.action = [weak](auto&, auto, auto) {
    if (auto cells = weak.lock()) gs::google_sign_in_cancel(*cells);
  };
  content.buttons.push_back(std::move(cancel));
  content.has_buttons = true;
  const auto id = dlg::overlay_open_dialog(login->overlay, dlg::application_dialog_spec(), std::move(content));
  std::lock_guard lock(login->progress->mutex);
  // Closes a dialog still recorded here before its id is overwritten, as nothing would otherwise
  // remember it.
  if (login->progress->id) qim::vantrel_overlay::runtime::overlay_close(login->overlay, *login->progress->id);
  login->progress->id = id;
}

void google_sign_in_host_step(login::LoginCells& login, gs::GoogleSignInCells& google) {
  if (gs::google_sign_in_task_step(*login.slot, google)) {
    sd::show_progress_dialog(*login.progress, login.overlay, languages::ui_text(texts::sign_in::sign_in_with_google));
  }
}

}  // namespace qim_app_shared::pages::account_flow
