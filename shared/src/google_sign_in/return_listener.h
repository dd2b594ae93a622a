#pragma once
// The one-shot HTTP/1.1 listener on 127.0.0.1 that takes the browser's
// return from Google's consent page. Connections are served one at a time;
// every request but the expected return gets the 404 page and the wait goes
// on. Blocking: runs on the sign-in task's worker.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "google_sign_in/cancel_signal.h"

namespace qim_app_shared::google_sign_in {

inline constexpr const char* kSignInTimedOut = "Google sign-in timed out. Please try again.";
inline constexpr const char* kSignInCancelled = "Google sign-in cancelled";

struct ReturnWaitLimits {
  /// Each read of a request head waits at most this long.
  std::chrono::milliseconds read_timeout{2000};
  /// One connection is served for at most this long in all, so a client that
  /// trickles its head cannot hold the listener from the real return.
  std::chrono::milliseconds connection_budget{5000};
};

class ReturnListener {
 public:
  /// Binds 127.0.0.1 on a port the system picks.
  static qim::Result<std::unique_ptr<ReturnListener>> bind();
  ~ReturnListener();
  std::uint16_t port() const { return m_port; }

  /// Serves connections until one carries the expected return (its URL is
  /// the result), `deadline` passes (kSignInTimedOut), accepting fails, or
  /// `cancel` resolves (kSignInCancelled, checked first).
  qim::Result<std::string> wait(std::chrono::steady_clock::time_point deadline, const std::string& state,
                                const std::string& redirect_uri, const CancelReceiver& cancel,
                                ReturnWaitLimits limits = {});

 private:
  struct Impl;
  explicit ReturnListener(std::unique_ptr<Impl> impl, std::uint16_t port);
  std::unique_ptr<Impl> m_impl;
  std::uint16_t m_port;
};

}  // namespace qim_app_shared::google_sign_in
