#pragma once
// "Sign in with Google" on the login page: the start opens a dialog whose
// Cancel ends the attempt until the browser has come back, and the host's
// per-frame step swaps that dialog for a progress dialog once it returned.

#include "google_sign_in/google_sign_in_task.h"
#include "pages/login/login_page.h"

namespace qim_app_shared::pages::account_flow {

/// Starts the Google sign-in task in the login slot and opens its cancel
/// dialog, or says why it could not start.
void google_sign_in_start(const login::LoginCellsRef& login, const google_sign_in::GoogleSignInCellsRef& google);
/// The host's step, before the login slot's result is taken.
void google_sign_in_host_step(login::LoginCells& login, google_sign_in::GoogleSignInCells& google);

}  // namespace qim_app_shared::pages::account_flow
