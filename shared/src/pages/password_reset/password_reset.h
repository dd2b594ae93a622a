#pragma once
// The password reset dialog and its task. The address typed into the
// dialog is the dialog's own (never taken from the login form); Send Reset
// Link starts the request in the reset slot, shows a progress dialog and
// closes the form; the host's step replaces the progress dialog by the
// outcome.

#include <memory>
#include <mutex>
#include <string>

#include "core/kdCore/sign_in_failure.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "pages/sign_in_dialogs/sign_in_dialogs.h"

namespace qim_app_shared::pages::password_reset {

struct Done {};
using ResetResult = client_task::TaskResult<Done, core::kd_core::SignInFailure>;
using ResetSlot = client_task::TaskSlot<Done, core::kd_core::SignInFailure>;

struct PasswordResetCells {
  std::shared_ptr<ResetSlot> slot = std::make_shared<ResetSlot>();
  sign_in_dialogs::ProgressCellRef progress = std::make_shared<sign_in_dialogs::ProgressCell>();
  sign_in_dialogs::OverlayHandle overlay;
};
using PasswordResetCellsRef = std::shared_ptr<PasswordResetCells>;

/// The address field of one opened dialog.
struct EmailBinding {
  std::mutex mutex;
  std::string email;
};

/// Opens "Forgot Password?"; answers the binding its field writes into.
std::shared_ptr<EmailBinding> forgot_password_dialog_open(const PasswordResetCellsRef& cells);
/// Send Reset Link of the dialog `dialog`.
void password_reset_submit(const PasswordResetCellsRef& cells, EmailBinding& binding,
                           sign_in_dialogs::OverlayId dialog);
/// The host's step: the outcome dialog once the request finished.
void take_password_reset_result(PasswordResetCells& cells);

}  // namespace qim_app_shared::pages::password_reset
