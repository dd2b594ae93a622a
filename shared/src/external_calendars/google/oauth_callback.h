#pragma once
// The loopback redirect of connecting a Google account: the browser comes
// back from Google's consent page to http://127.0.0.1:<port>/?state=...&code=...
// Only a GET of "/" naming this address and carrying the flow's state
// counts; every other request gets the 404 page and the wait goes on. A
// connection that sends nothing (a browser's speculative one) is dropped
// unanswered after the read time-out. The request line, the state and the
// code never reach a log.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::oauth_loopback {
class LoopbackAcceptor;
}

namespace qim_app_shared::external_calendars::google {

inline constexpr const char* kNoCalendarReturnWaiting = "No matching Google Calendar request is waiting.";
inline constexpr const char* kCalendarAuthorizationTimedOut = "Google Calendar authorization timed out";
inline constexpr const char* kCalendarAuthorizationCancelled = "Google Calendar authorization cancelled";

enum class OAuthCallbackKind { Code, Error, NotMatched };

struct OAuthCallbackOutcome {
  OAuthCallbackKind kind = OAuthCallbackKind::NotMatched;
  /// The decoded code, or "Google Calendar authorization: " and the error.
  std::string text;
  bool operator==(const OAuthCallbackOutcome&) const = default;
};

/// What one request head comes to for the flow listening on `port` with `state`.
OAuthCallbackOutcome judge_oauth_callback(std::string_view head, std::uint16_t port, std::string_view state);
/// The whole HTTP reply to a request of that outcome.
std::string oauth_callback_reply(const OAuthCallbackOutcome& outcome);

struct OAuthLoopback {
  std::unique_ptr<oauth_loopback::LoopbackAcceptor> acceptor;
  std::uint16_t port = 0;
  OAuthLoopback();
  OAuthLoopback(OAuthLoopback&&) noexcept;
  OAuthLoopback& operator=(OAuthLoopback&&) noexcept;
  ~OAuthLoopback();
};

/// Binds 127.0.0.1 on a port the system picks; "Could not reserve Google
/// Calendar return port" when none can be bound.
qim::Result<OAuthLoopback> bind_oauth_loopback();

/// Serves the listener until a matching return: its code, or the error
/// "Google Calendar authorization: {error}". "Google Calendar authorization
/// timed out" once `deadline` passes; "Google Calendar authorization
/// cancelled" as soon as `cancelled` says so (asked again after every
/// interrupt of the listener); an accept failure's own text.
qim::Result<std::string> await_oauth_callback(OAuthLoopback& listener, std::string_view state,
                                              std::chrono::steady_clock::time_point deadline,
                                              std::chrono::milliseconds read_timeout = std::chrono::seconds(2),
                                              const std::function<bool()>& cancelled = {});

}  // namespace qim_app_shared::external_calendars::google
