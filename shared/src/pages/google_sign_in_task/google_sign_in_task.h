#pragma once
// "Sign in with Google" on the login page: the start claims the login task
// slot (shared with the e-mail sign-in), runs the Google sign-in on a
// worker and opens a dialog whose Cancel ends the attempt until the browser
// has come back. The host's per-frame step swaps that dialog for a progress
// dialog once the browser returned and drops the cancel end with the result.

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

#include "google_sign_in/cancel_signal.h"
#include "google_sign_in/google_desktop_sign_in.h"
#include "pages/login/login_page.h"

namespace qim_app_shared::pages::google_sign_in_task {

struct GoogleSignInCells {
  std::mutex cancel_mutex;
  std::optional<google_sign_in::CancelSender> cancel;
  std::shared_ptr<std::atomic<bool>> browser_returned = std::make_shared<std::atomic<bool>>(false);
  google_sign_in::GoogleSignInSettings settings;
};
using GoogleSignInCellsRef = std::shared_ptr<GoogleSignInCells>;

void google_sign_in_start(const login::LoginCellsRef& login, const GoogleSignInCellsRef& google);
/// The cancel dialog's action: fires the signal once; later presses do nothing.
void google_sign_in_cancel(GoogleSignInCells& google);
/// The host's step, before the login slot's result is taken.
void google_sign_in_host_step(login::LoginCells& login, GoogleSignInCells& google);

}  // namespace qim_app_shared::pages::google_sign_in_task
