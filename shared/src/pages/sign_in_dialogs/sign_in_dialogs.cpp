/*
 * Opens and closes the dialogs used around signing in. The progress dialog is tracked by a
 * ProgressCell whose mutex guards the open dialog's id, so showing and closing may come from
 * different threads. The message dialogs share one builder and differ in how the body text is
 * made: failures pass through screen_error_text, while session notices arrive there finished.
 */
#include "pages/sign_in_dialogs/sign_in_dialogs.h"

#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/screen_error.h"
#include "core/kdSockets/text_util.h"
#include "languages/translate.h"
#include "local_settings/settings_store.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/dialog/progress_dialog.h"

namespace qim_app_shared::pages::sign_in_dialogs {

namespace dlg = qim::vantrel_overlay::dialog;
namespace progress = qim::vantrel_widgets::vantrel_progress;

void show_progress_dialog(ProgressCell& cell, const OverlayHandle& overlay, const std::string& text) {
  auto message = std::make_shared<progress::ProgressMessageCell>();
  message->message.text = text;
  // The lock is held from closing the old dialog until the new id is stored, so two overlapping
  // calls cannot leave a dialog open that the cell has lost.
  std::lock_guard lock(cell.mutex);
  if (cell.id) qim::vantrel_overlay::runtime::overlay_close(overlay, *cell.id);
  cell.id = dlg::open_progress_dialog(overlay, dlg::application_dialog_spec(), dlg::ProgressDialog{{}, {}, message, {}});
}

void close_progress_dialog(ProgressCell& cell, const OverlayHandle& overlay) {
  // The id is taken out and cleared under the lock, then the overlay is closed without it. A
  // second close finds no id and returns, so one dialog is not closed twice.
  std::optional<OverlayId> id;
  {
    std::lock_guard lock(cell.mutex);
    id = cell.id;
    cell.id.reset();
  }
  if (!id) return;
  qim::vantrel_overlay::runtime::overlay_close(overlay, *id);
  core::kd_sockets::wake_ui();
}

namespace {

// `body` as the user reads it.
OverlayId open_message_dialog(const OverlayHandle& overlay, std::string title, std::string body) {
  dlg::DialogContent content;
  content.title = std::move(title);
  content.has_title = true;
  content.body = std::move(body);
  dlg::DialogButton close;
  close.label = ui_text(texts::common::close);
  close.closes = true;
  close.is_default = true;
  content.buttons.push_back(std::move(close));
  content.has_buttons = true;
  return dlg::overlay_open_dialog(overlay, dlg::application_dialog_spec(), std::move(content));
}

}  // namespace

OverlayId sign_in_message_dialog_show(const OverlayHandle& overlay, std::string title, std::string message) {
  return open_message_dialog(overlay, std::move(title), core::kd_sockets::screen_error_text(message));
}

OverlayId sign_in_notice_dialog_show(const OverlayHandle& overlay, std::string title,
                                     const core::kd_core::SessionNotice& notice) {
  return open_message_dialog(overlay, std::move(title), core::kd_core::session_notice_text(notice));
}

// Only the title is fixed here; the message still goes through screen_error_text in the function
// called.
OverlayId sign_in_error_dialog_show(const OverlayHandle& overlay, std::string message) {
  return sign_in_message_dialog_show(overlay, ui_text(texts::account_setup::account_creation_failed),
                                     std::move(message));
}

OverlayId sign_in_failure_dialog_show(const OverlayHandle& overlay, const core::kd_core::SignInFailure& failure) {
  // This cause gets its own title and text; every other cause falls through to the account
  // creation error with the text made from the failure.
  if (failure.cause == core::kd_core::SignInCause::AccountLimitReached) {
    return sign_in_message_dialog_show(overlay, "tavik.cal", ui_text(texts::sign_in::tavik_cal_is_in));
  }
  return sign_in_error_dialog_show(overlay, core::kd_core::sign_in_failure_text(failure));
}

}  // namespace qim_app_shared::pages::sign_in_dialogs
