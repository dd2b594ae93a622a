#pragma once
// Connecting a Google account to the signed-in user: Google's OAuth flow for
// installed applications with PKCE. The browser is sent to Google's consent
// page with a loopback redirect; the returned code and its verifier are
// exchanged for tokens; the user-info reply names the account; the refresh
// token is kept in secure storage under the key of the owner, the client and
// the account. Blocking: runs on the connect task's worker. The address,
// code, verifier and state never reach a log or an error text.

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/error.h"
#include "external_calendars/google/google_tokens.h"

namespace qim_app_shared::external_calendars::google {

/// The failure of a consent whose browser could not be started (or whose URL
/// handler found none); the dialogs tell it in the user's language.
inline constexpr const char* kBrowserOpenFailed = "Could not open a browser for Google Calendar";

/// Opens a URL in the user's browser without waiting for it; false when it
/// could not be started.
using ConsentBrowser = std::function<bool(const std::string& url)>;

/// Lets another thread stop a running consent: the wait for the browser ends
/// at once and the flow fails with "Google Calendar authorization
/// cancelled"; a cancel between the flow's steps ends it before the next.
class ConsentCancel {
 public:
  void cancel();
  bool cancelled() const { return m_cancelled.load(); }
  /// The flow's side: `interrupt` wakes its wait while it is set.
  void set_interrupt(std::function<void()> interrupt);

 private:
  std::atomic<bool> m_cancelled{false};
  std::mutex m_mutex;
  std::function<void()> m_interrupt;
};

struct GoogleConsentSettings {
  /// Empty: `url_handler` opens the address.
  ConsentBrowser open_browser;
  /// The desktop's URL handler; when it exits with a failure (no browser to
  /// hand the address to) the flow ends at once with the browser error.
  std::string url_handler = "xdg-open";
  /// How long the browser has to come back once it was opened.
  std::chrono::milliseconds deadline{600'000};
  /// Each read of a returning request waits at most this long.
  std::chrono::milliseconds read_timeout{2'000};
  /// None: the flow runs until the browser returns or the deadline passes.
  std::shared_ptr<ConsentCancel> cancel;
};

/// The consent address: the authorization endpoint with client_id,
/// redirect_uri, response_type, scope, access_type, prompt, code_challenge,
/// code_challenge_method and state, form-encoded in that order.
std::string google_consent_url(const std::string& endpoint, const std::string& client_id,
                               const std::string& redirect_uri, const std::string& challenge,
                               const std::string& state);

/// The whole flow: the account as Google named it and the exchange's access token.
qim::Result<GoogleAccess> connect_google_account(const GoogleConsentSettings& settings);

/// Writes `refresh_token` under the key of (owner, client_id, account);
/// "Secure storage is unavailable" without runtime services, "Could not
/// save Google Calendar authorization" when the write fails.
qim::Result<void> save_google_refresh_token(const std::string& owner, const std::string& account,
                                            const std::string& refresh_token, const std::string& client_id);

}  // namespace qim_app_shared::external_calendars::google
