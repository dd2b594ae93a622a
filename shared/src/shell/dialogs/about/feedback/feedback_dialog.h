#pragma once
// The feedback dialog: a signed-in user writes a bug report or a feature
// request and sends it. A request is stored as the account's pending request
// before it is sent and stays stored, read-only, until the service confirms
// or refuses it, so an answer lost on the way is retried with the same uuid.

#include <memory>
#include <string>

#include "shell/dialogs/about/feedback/feedback_task.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/field_binding/field_binding.h"

namespace qim_app_shared::shell::dialogs::about::feedback {

using qim::vantrel_overlay::runtime::OverlayHandle;

/// What the dialog's closures share (UI thread only).
struct FeedbackDialogState {
  std::string owner;  // the account that opened the dialog
  FeedbackRequest request;
  std::string status;  // empty hides the status line
  qim::vantrel_widgets::FieldBinding kind;  // the request-type select's value
  std::shared_ptr<FeedbackSlot> slot = std::make_shared<FeedbackSlot>();
  /// Cleared while a submission runs: Submit, Cancel and closing wait.
  qim::vantrel_overlay::runtime::CloseGate buttons_enabled = std::make_shared<std::atomic<bool>>(true);
  bool locked = false;  // the request is stored as pending and may not be edited
};

/// Opens the dialog for the signed-in user, or a notice saying why it cannot.
void feedback_dialog_show(const OverlayHandle& overlay);
/// A one-button notice titled like the dialog.
void feedback_notice_dialog(const OverlayHandle& overlay, const std::string& text);

/// The Submit button's work: checks, stores and starts the submission.
void feedback_dialog_submit(FeedbackDialogState& state);
/// Takes a finished submission's result into the state; true when the dialog should close with thanks.
bool feedback_dialog_take_result(FeedbackDialogState& state);

}  // namespace qim_app_shared::shell::dialogs::about::feedback
