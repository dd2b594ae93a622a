#pragma once
// The Google sign-in as a task: a start claims the sign-in slot it shares
// with the e-mail sign-in and runs the attempt on a worker, keeping the
// sending end of its cancel signal; a cancel fires that end once; and a
// per-frame step tells when the browser came back and drops the end once the
// attempt has handed back its result. The dialogs around it are the login
// page's.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "base/error.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_outcome.h"
#include "core/kdSockets/client_task/task_slot.h"
#include "google_sign_in/cancel_signal.h"
#include "google_sign_in/google_desktop_sign_in.h"

namespace qim_app_shared::google_sign_in {

using SignInSlot = client_task::TaskSlot<core::kd_core::SignInOutcome, core::kd_core::SignInFailure>;

struct GoogleSignInCells {
  std::mutex cancel_mutex;
  std::optional<CancelSender> cancel;
  std::shared_ptr<std::atomic<bool>> browser_returned = std::make_shared<std::atomic<bool>>(false);
  GoogleSignInSettings settings;
};
using GoogleSignInCellsRef = std::shared_ptr<GoogleSignInCells>;

/// Claims `slot` with `status` and starts the attempt; fails, starting
/// nothing, while the slot runs another sign-in.
qim::Result<void> google_sign_in_task_start(const std::shared_ptr<SignInSlot>& slot, std::string status,
                                            GoogleSignInCells& google);
/// Fires the cancel signal once; later calls do nothing.
void google_sign_in_cancel(GoogleSignInCells& google);
/// The frame's step, before the slot's result is taken: true once when the
/// browser has come back and the attempt still runs. Drops the cancel end,
/// unfired, once the slot holds the attempt's result.
bool google_sign_in_task_step(const SignInSlot& slot, GoogleSignInCells& google);

}  // namespace qim_app_shared::google_sign_in
