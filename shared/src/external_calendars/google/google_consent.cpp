/*
 * Takes the calling thread through Google's consent flow, from an open loopback port to a stored
 * refresh token. connect_google_account listens, sends the browser to the address built by
 * google_consent_url, waits for the code, exchanges it, asks Google for the email and then keeps
 * the refresh token. Two objects can end the wait from other threads: ConsentCancel for the user
 * and BrowserLaunch for a failed URL handler. Both raise a flag first and then wake the acceptor.
 * Storage is not written until the email is known and the session owner is found unchanged.
 */
#include "external_calendars/google/google_consent.h"

#include <atomic>
#include <mutex>

#include "base/unicode_space.h"
#include "core/kdSockets/json_reader.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/google/oauth_callback.h"
#include "external_calendars/session.h"
#include "oauth_loopback/loopback_acceptor.h"
#include "oauth_loopback/pkce.h"
#include "platform/url_opener.h"

namespace qim_app_shared::external_calendars::google {
namespace {

namespace ks = core::kd_sockets;
using ks::JsonReader;
using Clock = std::chrono::steady_clock;

constexpr const char* kScopeBase = "https://www.googleapis.com/auth/";
constexpr const char* kExchangeFailed = "Could not exchange Google Calendar authorization";
constexpr const char* kRandomFailed = "Could not draw a random Google Calendar verifier";

// "email" of a user-info body: exactly one string member, one JSON value.
qim::Result<std::string> read_user_info_email(const std::string& body) {
  // The refusals below share one message; the reason that tells them apart goes into the detail
  // argument.
  const auto invalid = [](const std::string& why) {
    return qim::fail("Google Calendar returned invalid data", std::nullopt, why);
  };
  JsonReader reader(body);
  auto kind = reader.peek();
  if (!kind) return invalid(kind.error().message);
  if (*kind != JsonReader::Kind::Object) return invalid("user info is not an object");
  // peek has just seen the object's opening brace.
  qim::ignore_result(reader.begin_object());
  std::optional<std::string> email;
  while (true) {
    auto key = reader.next_key();
    if (!key) return invalid(key.error().message);
    if (!*key) break;
    // Other members are stepped over whole, so extra fields in Google's reply do not break the
    // read.
    if (**key != "email") {
      if (auto skipped = reader.skip_value(); !skipped) return invalid(skipped.error().message);
      continue;
    }
    if (email) return invalid("duplicate field `email`");
    auto member = reader.peek();
    if (!member) return invalid(member.error().message);
    if (*member != JsonReader::Kind::String) return invalid("email is not a string");
    auto text = reader.read_string();
    if (!text) return invalid(text.error().message);
    email = std::move(*text);
  }
  // Text after the closing brace makes the body invalid even when an email was found.
  if (auto end = reader.expect_end(); !end) return invalid(end.error().message);
  if (!email) return invalid("missing field `email`");
  return std::move(*email);
}

qim::Result<std::string> google_user_info_email(const std::string& url, const std::string& access_token) {
  auto reply = google_get(url, access_token, "Could not read Google account identity");
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status >= 200 && reply->status <= 299) return read_user_info_email(reply->body);
  if (reply->status == 401) return qim::fail("Google Calendar access expired; reconnect this account");
  return tl::unexpected(google_status_error(*reply));
}

// The verifier must be the one whose challenge went into the consent address, and redirect_uri
// must be the same string, port included, or Google refuses the code. Transport and token errors
// both surface as kExchangeFailed with their own text as the detail.
qim::Result<GoogleTokenResponse> exchange_code(const std::string& token_url, const GoogleClient& client,
                                               const std::string& code, const std::string& verifier,
                                               const std::string& redirect_uri) {
  auto services = ks::runtime_services();
  if (!services || !services->network) return qim::fail(kExchangeFailed, std::nullopt, "network service is unavailable");
  ks::HttpExchange exchange;
  exchange.method = "POST";
  exchange.url = token_url;
  exchange.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
  exchange.body = form_body({{"client_id", client.id},
                             {"client_secret", client.secret},
                             {"code", code},
                             {"code_verifier", verifier},
                             {"grant_type", "authorization_code"},
                             {"redirect_uri", redirect_uri}});
  exchange.timeout = std::chrono::seconds(30);
  auto reply = services->network->post(exchange);
  if (!reply) return qim::fail(kExchangeFailed, std::nullopt, reply.error().message);
  auto token = read_google_token_response(*reply, false);
  if (!token) return qim::fail(kExchangeFailed, std::nullopt, token.error().message);
  return std::move(*token);
}

// Keeps the new refresh token, or checks that the account already has one.
qim::Result<void> keep_refresh_token(const std::string& owner, const std::string& account, const GoogleClient& client,
                                     const std::optional<std::string>& refresh_token) {
  // A token in the reply is written over the account's key. Without one, the flow succeeds only if
  // that same key (owner, client, account) already holds a token, since access could not be
  // renewed later otherwise.
  if (refresh_token) return save_google_refresh_token(owner, account, *refresh_token, client.id);
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  auto stored = services->storage->read(google_refresh_token_key(owner, client.id, account));
  // Two levels are checked: a failed read returns the storage error, while a read that worked but
  // found nothing asks the user to reconnect.
  if (!stored) return tl::unexpected(stored.error());
  if (!*stored) return qim::fail("Google did not grant offline Calendar access; reconnect and allow access");
  return {};
}

// The URL handler hands the address on and exits; when it exits failing no
// browser ever opened, and the wait for the browser's return must end then
// rather than at the deadline. Shared with the handler's reaping thread, which
// may outlive the flow.
class BrowserLaunch {
 public:
  void handler_ended(bool failed) {
    if (!failed) return;
    // The flag goes up before the wake, so the woken wait finds failed() true when it asks why it
    // was interrupted.
    m_failed.store(true);
    std::lock_guard lock(m_mutex);
    if (m_interrupt) m_interrupt();
  }
  bool failed() const { return m_failed.load(); }
  // Takes the lock that handler_ended holds while calling the interrupt. Once a call with an empty
  // function returns, no interrupt is running and none can start, so what it points to may be
  // destroyed. The interrupt itself must not call back into this object, because the mutex is not
  // recursive.
  void set_interrupt(std::function<void()> interrupt) {
    std::lock_guard lock(m_mutex);
    m_interrupt = std::move(interrupt);
  }

 private:
  std::atomic<bool> m_failed{false};
  std::mutex m_mutex;
  std::function<void()> m_interrupt;
};

}  // namespace

std::string google_consent_url(const std::string& endpoint, const std::string& client_id,
                               const std::string& redirect_uri, const std::string& challenge,
                               const std::string& state) {
  const std::string base = kScopeBase;
  const std::string scope =
      base + "calendar.calendarlist.readonly " + base + "calendar.events " + base + "userinfo.email";
  // "offline" asks Google for a refresh token, and "consent" shows the consent page again even to
  // an account that agreed before, as Google may otherwise leave the refresh token out.
  return endpoint + "?" +
         form_body({{"client_id", client_id},
                    {"redirect_uri", redirect_uri},
                    {"response_type", "code"},
                    {"scope", scope},
                    {"access_type", "offline"},
                    {"prompt", "consent"},
                    {"code_challenge", challenge},
                    {"code_challenge_method", "S256"},
                    {"state", state}});
}

qim::Result<void> save_google_refresh_token(const std::string& owner, const std::string& account,
                                            const std::string& refresh_token, const std::string& client_id) {
  auto services = ks::runtime_services();
  if (!services || !services->storage) return qim::fail("Secure storage is unavailable");
  auto written = services->storage->write(google_refresh_token_key(owner, client_id, account), refresh_token);
  if (!written) return qim::fail("Could not save Google Calendar authorization", std::nullopt, written.error().message);
  return {};
}

// Sets the flag before waking the wait, as BrowserLaunch does. With no interrupt set, the flag
// alone remains and the flow sees it at its next check.
void ConsentCancel::cancel() {
  m_cancelled.store(true);
  std::lock_guard lock(m_mutex);
  if (m_interrupt) m_interrupt();
}

// Shares its lock with cancel(), so clearing the interrupt also waits for one that is being called
// at that moment.
void ConsentCancel::set_interrupt(std::function<void()> interrupt) {
  std::lock_guard lock(m_mutex);
  m_interrupt = std::move(interrupt);
}

qim::Result<GoogleAccess> connect_google_account(const GoogleConsentSettings& settings) {
  // Without a cancel object this is always false, and the flow can then end early only through an
  // error or a failed browser launch.
  const auto cancelled = [cancel = settings.cancel] { return cancel && cancel->cancelled(); };
  // The owner is fixed here, before the long wait, and compared again before the token is stored.
  auto owner = external_calendar_session();
  if (!owner) return tl::unexpected(owner.error());
  auto client = google_client();
  if (!client) return tl::unexpected(client.error());
  auto endpoints = google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());

  auto listener = bind_oauth_loopback();
  if (!listener) return tl::unexpected(listener.error());
  const std::string redirect_uri = "http://127.0.0.1:" + std::to_string(listener->port);
  auto pkce = oauth_loopback::pkce_pair_new(kRandomFailed);
  if (!pkce) return tl::unexpected(pkce.error());
  // The same value goes into the consent address and into the wait, tying the returning request to
  // this run of the flow.
  auto state = oauth_loopback::random_uuid_hex(2, kRandomFailed);
  if (!state) return tl::unexpected(state.error());
  const std::string address =
      google_consent_url(endpoints->authorization, client->id, redirect_uri, pkce->challenge, *state);

  auto launch = std::make_shared<BrowserLaunch>();
  // Holds a plain pointer into the listener, so both holders of this function must be cleared
  // before the listener is replaced or goes out of scope.
  const auto interrupt = [acceptor = listener->acceptor.get()] { acceptor->interrupt(); };
  launch->set_interrupt(interrupt);
  // The callback captures the shared launch record by value, keeping it alive if the handler ends
  // after this function has returned. A caller's own open_browser reports failure just through its
  // return value.
  const bool opened = settings.open_browser
                          ? settings.open_browser(address)
                          : bool(qim::platform::open_url(
                                address, [launch](bool failed) { launch->handler_ended(failed); },
                                settings.url_handler));
  if (!opened) {
    launch->set_interrupt({});
    return qim::fail(kBrowserOpenFailed);
  }
  // Counted from here, so the time spent starting the browser does not shorten the user's wait.
  const auto deadline = Clock::now() + settings.deadline;

  if (settings.cancel) settings.cancel->set_interrupt(interrupt);
  // The predicate covers a cancel or handler failure that came before its interrupt was in place.
  auto code = await_oauth_callback(*listener, *state, deadline, settings.read_timeout,
                                   [&] { return cancelled() || launch->failed(); });
  if (settings.cancel) settings.cancel->set_interrupt({});
  launch->set_interrupt({});
  if (!code) {
    // If both happened, the cancel wins and the user is not told of a browser problem.
    if (launch->failed() && !cancelled()) return qim::fail(kBrowserOpenFailed);
    return tl::unexpected(code.error());
  }
  // A cancel may arrive just as the code does; checking here leaves the code unspent.
  if (cancelled()) return qim::fail(kCalendarAuthorizationCancelled);
  auto token = exchange_code(endpoints->token, *client, *code, pkce->verifier, redirect_uri);
  // The redirect has served its purpose once the code is spent.
  *listener = OAuthLoopback();
  if (!token) return tl::unexpected(token.error());

  if (cancelled()) return qim::fail(kCalendarAuthorizationCancelled);
  auto email = google_user_info_email(endpoints->user_info, token->access_token);
  if (!email) return tl::unexpected(email.error());
  // Trimming serves this test alone; the email is stored and returned as Google sent it.
  if (qim::trim_unicode_space(*email).empty()) return qim::fail("Google did not return the account email");

  // The user may have signed out or switched while the browser was open. Comparing owners before
  // the write keeps the new token from being stored for someone who is no longer signed in.
  auto owner_now = external_calendar_session();
  if (!owner_now) return tl::unexpected(owner_now.error());
  if (*owner_now != *owner) return qim::fail("Account changed during Google authorization");
  if (auto kept = keep_refresh_token(*owner, *email, *client, token->refresh_token); !kept) {
    return tl::unexpected(kept.error());
  }
  return GoogleAccess{std::move(*email), std::move(token->access_token)};
}

}  // namespace qim_app_shared::external_calendars::google
