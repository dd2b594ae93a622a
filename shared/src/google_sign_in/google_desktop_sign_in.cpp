/*
 * Signs the user in with Google through the system browser and a listener on the loopback address.
 * The listener's port forms the return address, which goes with a PKCE challenge to the identity
 * service; the URL that comes back is checked before the browser opens it. The browser's return is
 * checked against the same state and address, and its code is then exchanged and the session
 * brought up in one operation. Cancelling works until that return is accepted, and a cancel
 * travels as one fixed error text that the outermost function turns into its own cause.
 */
#include "google_sign_in/google_desktop_sign_in.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>

#include "core/kdCore/account_state.h"
#include "core/kdCore/device_identity.h"
#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/google_desktop_login.h"
#include "core/kdCore/native_auth/operations/service_connection.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/operations/sign_in_completion.h"
#include "core/kdCore/native_auth/operations/sign_in_notice.h"
#include "core/kdCore/product_events.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/url.h"
#include "core/kdSockets/uuid.h"
#include "oauth_loopback/pkce.h"
#include "oauth_loopback/query_pairs.h"
#include "oauth_loopback/url_port.h"
#include "platform/url_opener.h"

namespace qim_app_shared::google_sign_in {
namespace {

namespace kc = core::kd_core;
namespace ks = core::kd_sockets;
namespace na = kc::native_auth;
using oauth_loopback::pkce_pair_new;
using oauth_loopback::query_value;
using oauth_loopback::query_value_or_empty;
using oauth_loopback::url_port;
using Clock = std::chrono::steady_clock;

// Runs `call` on a worker and waits for it or for the cancel signal, which
// is read first: a cancelled call's result is abandoned.
template <class T, class F>
qim::Result<T> unless_cancelled(const CancelReceiver& cancel, F call) {
  // Held by shared pointer because the worker may outlive this function: after a cancel it still
  // stores its result here, and the last owner frees it.
  struct Shared {
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<qim::Result<T>> result;
  };
  auto shared = std::make_shared<Shared>();
  // An attempt already cancelled starts no call at all.
  if (cancel.resolved()) return qim::fail(kSignInCancelled);
  ks::spawn_task([shared, call = std::move(call)]() mutable {
    auto result = call();
    std::lock_guard lock(shared->mutex);
    shared->result = std::move(result);
    shared->cv.notify_all();
  });
  // Hooked before the lock is taken, because on a channel already resolved the callback runs right
  // here and locks the same mutex. Locking before notifying also closes the gap between the
  // waiter's check and its sleep, so the wake-up cannot be missed.
  const std::size_t hook = cancel.on_resolve([shared] {
    std::lock_guard lock(shared->mutex);
    shared->cv.notify_all();
  });
  std::unique_lock lock(shared->mutex);
  shared->cv.wait(lock, [&] { return cancel.resolved() || shared->result.has_value(); });
  // When the result and the cancel have both arrived, the cancel wins.
  const bool cancelled = cancel.resolved();
  lock.unlock();
  cancel.forget(hook);
  if (cancelled) return qim::fail(kSignInCancelled);
  return std::move(*shared->result);
}

// Guards what the browser is sent to: https, exactly the expected host, and the state and return
// address of this attempt. A missing parameter is refused like a wrong one.
qim::Result<void> check_authorization_url(const std::string& text, const std::string& host, const std::string& state,
                                          const std::string& redirect_uri) {
  auto url = ks::parse_url(text);
  if (!url) return qim::fail("Identity returned an invalid Google URL");
  if (url->scheme != "https" || url->host != host) return qim::fail("Identity returned an unexpected Google sign-in URL");
  const auto returned_state = query_value(*url, "state");
  const auto returned_redirect = query_value(*url, "redirect_uri");
  if (!returned_state || *returned_state != state || !returned_redirect || *returned_redirect != redirect_uri) {
    return qim::fail("Identity returned an inconsistent Google sign-in URL");
  }
  return {};
}

// The authorization code of an accepted browser return.
qim::Result<std::string> check_return(const std::string& return_url, const std::string& redirect_uri,
                                      const std::string& state) {
  auto url = ks::parse_url(return_url);
  if (!url) return qim::fail("Invalid Google sign-in return URL");
  auto redirect = ks::parse_url(redirect_uri);
  if (!redirect) return qim::fail("Invalid local Google return URL");
  if (url->scheme != "http" || url->host != "127.0.0.1" || url_port(*url) != url_port(*redirect) ||
      url->path != "/" || return_url.find('#') != std::string::npos) {
    return qim::fail("Unexpected Google sign-in return URL");
  }
  const std::string error = query_value_or_empty(*url, "error");
  // Refusing in the browser counts as the user's cancel, so it gets the cancel text and not the
  // message to try again.
  if (error == "access_denied") return qim::fail(kSignInCancelled);
  if (!error.empty()) return qim::fail("Google could not complete sign-in. Please try again.");
  const std::string returned_state = query_value_or_empty(*url, "state");
  // An empty state is refused on its own, so a missing one can never equal an empty expected
  // value.
  if (returned_state.empty() || returned_state != state) {
    return qim::fail("Google sign-in return state did not match this attempt");
  }
  std::string code = query_value_or_empty(*url, "code");
  if (code.empty()) return qim::fail("Google did not return an authorization code");
  return code;
}

// Signing in with the returned code, inside one sign-in operation.
qim::Result<kc::SignInOutcome> sign_in_with_code(const std::string& code, const std::string& verifier,
                                                 const std::string& redirect_uri, const std::string& attempt,
                                                 const std::string& state) {
  // Checked before the operation begins, so an incomplete credential starts nothing.
  for (const std::string* value : {&code, &verifier, &redirect_uri, &attempt, &state}) {
    if (ks::is_blank(*value)) return qim::fail("Google desktop sign-in returned an incomplete credential");
  }
  auto op = kc::auth_operation_begin(kc::NewSignIn::Yes);
  if (!op) return tl::unexpected(op.error());
  if (auto done = na::google_login_complete(*op, {code, verifier, redirect_uri, attempt, state}); !done) {
    return tl::unexpected(done.error());
  }

  auto pending = kc::session_snapshot_for_operation(*op);
  // An account still waiting for its public identity ends here with its outcome; no session
  // refresh or service connection is tried for it.
  if (pending && checkpoint_is_pending_public_identity(&*pending)) return kc::sign_in_outcome(*op);
  auto refreshed = na::identity_refresh_session(*op, na::kServiceScopes);
  if (!refreshed) return tl::unexpected(refreshed.error());
  // Read again because the account state may differ after the refresh. Any state other than
  // "active" returns its outcome without connecting services.
  auto after = kc::session_snapshot_for_operation(*op);
  if (after && after->account_state != "active") return kc::sign_in_outcome(*op);
  if (auto connected = na::connect_services(*op, *refreshed); !connected) return tl::unexpected(connected.error());
  // The notice is set to an empty text only once the services are connected; the earlier returns
  // leave it as it is.
  na::set_sign_in_notice(*op, "");
  return kc::sign_in_outcome(*op);
}

}  // namespace

// An unset or empty variable gives the default host. Other values are trimmed and lowercased
// because the host is compared exactly: " Login.Example.ORG " becomes "login.example.org".
std::string google_authorization_host() {
  const char* configured = std::getenv("TAVIKCAL_GOOGLE_AUTH_HOST");
  if (configured && *configured) return ks::ascii_lower(ks::trim_ascii(configured));
  return "accounts.google.com";
}

// A null checkpoint is allowed and counts as not pending.
bool checkpoint_is_pending_public_identity(const kc::Checkpoint* checkpoint) {
  return checkpoint && checkpoint->account_state == "pending_public_identity";
}

namespace {

qim::Result<kc::SignInOutcome> sign_in_through_browser(GoogleAttempt attempt, const GoogleSignInSettings& settings) {
  // Bound before anything else, since the return address needs the port and the identity service
  // must be given that address.
  auto listener = ReturnListener::bind();
  if (!listener) return tl::unexpected(listener.error());
  const std::string redirect_uri = "http://127.0.0.1:" + std::to_string((*listener)->port());
  auto pkce = pkce_pair_new();
  if (!pkce) return tl::unexpected(pkce.error());

  // This refers to the member itself, which is replaced by an empty receiver once the return is
  // accepted. Nothing after that point may use it, because the receiver's methods dereference
  // their state.
  const CancelReceiver& cancel = attempt.cancel;
  // The lambda copies both strings because a cancelled call goes on running after this frame is
  // gone.
  auto begun = unless_cancelled<na::GoogleLoginStart>(
      cancel, [redirect_uri, challenge = pkce->challenge] { return na::google_login_begin(redirect_uri, challenge); });
  if (!begun) return tl::unexpected(begun.error());
  const std::string& authorization_url = begun->authorization_url;
  const std::string& login_attempt = begun->login_attempt;
  const std::string& state = begun->state;
  if (auto checked = check_authorization_url(authorization_url, settings.authorization_host, state, redirect_uri);
      !checked) {
    return tl::unexpected(checked.error());
  }
  // The last look before the browser opens, for a cancel that came after the call had finished.
  if (cancel.resolved()) return qim::fail(kSignInCancelled);

  const bool opened = settings.open_browser ? settings.open_browser(authorization_url)
                                            : bool(qim::platform::open_url(authorization_url));
  if (!opened) return qim::fail("Could not open the browser for Google sign-in");
  // Counted from the opened browser, so the time spent asking the identity service does not
  // shorten the user's time.
  const auto deadline = Clock::now() + settings.deadline;

  auto returned = (*listener)->wait(deadline, state, redirect_uri, cancel, settings.limits);
  if (!returned) return tl::unexpected(returned.error());
  auto code = check_return(*returned, redirect_uri, state);
  if (!code) return tl::unexpected(code.error());

  // From here the attempt can no longer be cancelled.
  attempt.cancel = CancelReceiver(nullptr);
  // Stored before the UI is woken, so the woken UI finds the flag set.
  if (attempt.browser_returned) attempt.browser_returned->store(true);
  ks::wake_ui();
  auto outcome = sign_in_with_code(*code, pkce->verifier, redirect_uri, login_attempt, state);
  // Kept through the code exchange and released whether it succeeded or not; the earlier returns
  // release it on leaving the scope.
  listener->reset();
  return outcome;
}

}  // namespace

kc::SignInResult<kc::SignInOutcome> google_desktop_sign_in(GoogleAttempt attempt,
                                                           const GoogleSignInSettings& settings) {
  auto outcome = sign_in_through_browser(std::move(attempt), settings);
  if (outcome) return std::move(*outcome);
  // The attempt's every way of ending on the user's word (the dialog's
  // Cancel, the listener told to stop, a refusal in the browser) says so in
  // one text of this module's own.
  if (outcome.error().message == kSignInCancelled) {
    // Recognised by comparing the message, so a step that ends on a cancel must fail with exactly
    // this text. Any other error is passed on below.
    return kc::sign_in_fail(kc::SignInCause::Cancelled, kSignInCancelled);
  }
  return kc::sign_in_fail(outcome.error());
}

}  // namespace qim_app_shared::google_sign_in
