#pragma once
// Signing in, or creating an account, with a Google account: the identity
// service builds Google's consent address, the default browser shows it,
// the loopback listener takes the browser's return, and the authorization
// code with its PKCE verifier completes the sign-in. Blocking: the body of
// the Google sign-in task.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "base/error.h"
#include "core/kdCore/sign_in_failure.h"
#include "core/kdCore/sign_in_outcome.h"
#include "google_sign_in/cancel_signal.h"
#include "google_sign_in/return_listener.h"

namespace qim_app_shared::google_sign_in {

/// Opens a URL in the user's browser without waiting for it; false when it
/// could not be started.
using BrowserOpener = std::function<bool(const std::string& url)>;

/// The host of Google's authorization endpoint that consent addresses must
/// name: TAVIKCAL_GOOGLE_AUTH_HOST, else "accounts.google.com".
std::string google_authorization_host();

struct GoogleSignInSettings {
  std::string authorization_host = google_authorization_host();
  /// How long the browser has to come back once it was opened.
  std::chrono::milliseconds deadline{180'000};
  ReturnWaitLimits limits;
  /// Empty: the platform's URL opener.
  BrowserOpener open_browser;
};

/// What the attempt shares with the UI: the cancel signal's receiving end
/// and the flag it sets once the browser's return was accepted.
struct GoogleAttempt {
  CancelReceiver cancel;
  std::shared_ptr<std::atomic<bool>> browser_returned;
};

core::kd_core::SignInResult<core::kd_core::SignInOutcome> google_desktop_sign_in(
    GoogleAttempt attempt, const GoogleSignInSettings& settings);

/// True when `checkpoint` holds the account state "pending_public_identity".
bool checkpoint_is_pending_public_identity(const core::kd_core::Checkpoint* checkpoint);

}  // namespace qim_app_shared::google_sign_in
