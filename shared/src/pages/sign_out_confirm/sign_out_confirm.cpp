/*
 * Asks a signed-in user to confirm and ties the sign-out to the second button. One session
 * snapshot, read on entry, decides whether to ask at all and is later handed to the sign-out task,
 * so a confirmation concerns the session the user was asked about.
 */
#include "pages/sign_out_confirm/sign_out_confirm.h"

#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"

namespace qim_app_shared::pages::sign_out_confirm {

namespace dlg = qim::vantrel_overlay::dialog;
using languages::ui_text;

bool sign_out_confirm_dialog_show(const core::account_settings::AccountCells& account,
                                  const sign_in_dialogs::OverlayHandle& overlay) {
  const auto snapshot = core::kd_core::current_session_snapshot();
  if (!snapshot.signed_in()) return false;
  dlg::DialogContent content;
  content.title = ui_text(texts::settings::sign_out);
  content.has_title = true;
  content.body = ui_text(texts::settings::sign_out_confirmation);
  // Cancel first and the action last, as every other confirmation has them.
  dlg::DialogButton cancel;
  cancel.label = ui_text(texts::common::cancel);
  cancel.closes = true;
  dlg::DialogButton confirm;
  confirm.label = ui_text(texts::settings::sign_out);
  confirm.closes = true;
  // Runs after this function has returned, so the account cells and the snapshot are captured by
  // value. The status text is looked up at the press.
  confirm.action = [account, snapshot](dlg::OverlayHandle&, dlg::OverlayId, dlg::WidgetId) {
    core::account_settings::account_sign_out_start(account.slot, snapshot, ui_text(texts::settings::signing_out));
  };
  content.buttons = {std::move(cancel), std::move(confirm)};
  content.has_buttons = true;
  dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
  return true;
}

}  // namespace qim_app_shared::pages::sign_out_confirm
