/*
 * Receives the browser's return from a Google sign-in on a loopback port and extracts the
 * authorization code. bind_oauth_loopback comes first, since its port is needed to recognise the
 * return; await_oauth_callback then serves that listener until a request matches, the deadline
 * passes or the caller cancels. Each request head is judged by judge_oauth_callback, and
 * oauth_callback_reply chooses the page the browser shows.
 */
#include "external_calendars/google/oauth_callback.h"

#include "base/log.h"
#include "oauth_loopback/loopback_acceptor.h"
#include "oauth_loopback/loopback_request.h"

namespace qim_app_shared::external_calendars::google {
namespace {

namespace ol = oauth_loopback;
constexpr const char* kLogTarget = "qim_app_shared::external_calendars::google";

}  // namespace

// The special members are defaulted here, after loopback_acceptor.h, where the acceptor's full
// type is known for moving and destroying it.
OAuthLoopback::OAuthLoopback() = default;
OAuthLoopback::OAuthLoopback(OAuthLoopback&&) noexcept = default;
OAuthLoopback& OAuthLoopback::operator=(OAuthLoopback&&) noexcept = default;
OAuthLoopback::~OAuthLoopback() = default;

OAuthCallbackOutcome judge_oauth_callback(std::string_view head, std::uint16_t port, std::string_view state) {
  const auto found = ol::loopback_return(head, port);
  // The state is compared before a code or error is considered, so a return from another sign-in
  // attempt counts as not matched and does not end the wait.
  if (!found || !ol::loopback_state_matches(found->pairs, state)) return {};
  const std::string* error = nullptr;
  for (const auto& [name, value] : found->pairs) {
    if (name == "code") return {OAuthCallbackKind::Code, value};
    // Only remembered, because a code later in the list still wins. "error=a&error=b&code=c" gives
    // the code c; without the code, the first error "a" is reported.
    if (name == "error" && !error) error = &value;
  }
  if (error) return {OAuthCallbackKind::Error, "Google Calendar authorization: " + *error};
  return {};
}

std::string oauth_callback_reply(const OAuthCallbackOutcome& outcome) {
  switch (outcome.kind) {
    case OAuthCallbackKind::Code:
      return ol::loopback_reply("200 OK", "Authorization returned to tavik.cal. You may close this tab.");
    case OAuthCallbackKind::Error:
      return ol::loopback_reply("200 OK", "Google Calendar authorization was cancelled. You may close this tab.");
    case OAuthCallbackKind::NotMatched:
      break;
  }
  return ol::loopback_reply("404 Not Found", kNoCalendarReturnWaiting);
}

qim::Result<OAuthLoopback> bind_oauth_loopback() {
  auto acceptor = ol::LoopbackAcceptor::bind("Could not reserve Google Calendar return port");
  if (!acceptor) return tl::unexpected(acceptor.error());
  OAuthLoopback listener;
  // The port must be read before the next line moves the acceptor out of the result.
  listener.port = (*acceptor)->port();
  listener.acceptor = std::move(*acceptor);
  qim::log::info(kLogTarget,
                 "Google Calendar OAuth loopback listener ready on 127.0.0.1:" + std::to_string(listener.port));
  return listener;
}

qim::Result<std::string> await_oauth_callback(OAuthLoopback& listener, std::string_view state,
                                              std::chrono::steady_clock::time_point deadline,
                                              std::chrono::milliseconds read_timeout,
                                              const std::function<bool()>& cancelled) {
  OAuthCallbackOutcome matched;
  ol::LoopbackRules rules;
  // Captures locals by reference, so these rules must not outlive this call; serve runs below
  // while they still exist.
  rules.judge = [&](std::string_view head) {
    OAuthCallbackOutcome outcome = judge_oauth_callback(head, listener.port, state);
    const bool ends = outcome.kind != OAuthCallbackKind::NotMatched;
    // Built before the outcome is moved into matched. Only an outcome that ends the wait is kept
    // there; a stray request gets its 404 and leaves matched alone.
    std::string reply = oauth_callback_reply(outcome);
    if (ends) matched = std::move(outcome);
    return ol::LoopbackVerdict{std::move(reply), ends};
  };
  rules.reply_failed = [](const std::string& error) {
    qim::log::warn(kLogTarget, "Could not reply to Google Calendar OAuth callback: " + error);
  };
  const ol::LoopbackServeLimits limits{.read_timeout = read_timeout, .stalled = ol::StalledRead::Drop};
  // Calling an empty std::function throws, hence the test first; an empty one means the wait
  // cannot be cancelled.
  auto end = listener.acceptor->serve(deadline, rules, limits, [&cancelled] { return cancelled && cancelled(); });
  if (!end) return tl::unexpected(end.error());
  if (*end == ol::ServeEnd::Cancelled) return qim::fail(kCalendarAuthorizationCancelled);
  // Every end other than a match or a cancellation is reported as a timeout.
  if (*end != ol::ServeEnd::Matched) return qim::fail(kCalendarAuthorizationTimedOut);
  qim::log::info(kLogTarget, "Google Calendar OAuth callback received");
  // A matched error still ends the wait, but as a failure; otherwise the text is the authorization
  // code.
  if (matched.kind == OAuthCallbackKind::Error) return qim::fail(matched.text);
  return matched.text;
}

}  // namespace qim_app_shared::external_calendars::google
