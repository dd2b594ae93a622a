#pragma once
// The HTTP/1.1 acceptor on 127.0.0.1 behind the loopback redirect of an
// installed application's OAuth flow. It serves one connection at a time:
// reads a request head (1,024 bytes a read, stopping at the blank line or
// past 8,191 bytes), lets the flow's rules judge it, writes the rules' reply
// and closes. Blocking: runs on the flow's worker.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::oauth_loopback {

/// What the rules make of one request head.
struct LoopbackVerdict {
  std::string reply;  // the bytes written back
  bool ends_wait = false;
};

/// A connection whose read stalls or fails: its head is judged as it is, or
/// it is dropped unanswered and the wait goes on.
enum class StalledRead { Judge, Drop };

struct LoopbackServeLimits {
  /// Each read of a request head waits at most this long.
  std::chrono::milliseconds read_timeout{2000};
  /// One connection is served for at most this long in all, when set.
  std::optional<std::chrono::milliseconds> connection_budget;
  StalledRead stalled = StalledRead::Judge;
};

struct LoopbackRules {
  std::function<LoopbackVerdict(std::string_view head)> judge;
  /// Told the transport's text when a reply could not be written; the
  /// verdict stands.
  std::function<void(const std::string& error)> reply_failed;
};

enum class ServeEnd { Matched, TimedOut, Cancelled };

class LoopbackAcceptor {
 public:
  /// Binds 127.0.0.1 on a port the system picks; `failure` is the error's
  /// text when no port can be bound.
  static qim::Result<std::unique_ptr<LoopbackAcceptor>> bind(std::string_view failure);
  ~LoopbackAcceptor();
  std::uint16_t port() const { return m_port; }

  /// Serves connections until the rules end the wait (Matched), `deadline`
  /// passes (TimedOut) or `cancelled` says so (Cancelled, checked first and
  /// again after every `interrupt`). An accept failure is the error.
  qim::Result<ServeEnd> serve(std::chrono::steady_clock::time_point deadline, const LoopbackRules& rules,
                              const LoopbackServeLimits& limits, const std::function<bool()>& cancelled);
  /// Callable from any thread: a running `serve` looks at `cancelled` now.
  void interrupt();

 private:
  struct Impl;
  LoopbackAcceptor(std::unique_ptr<Impl> impl, std::uint16_t port);
  std::unique_ptr<Impl> m_impl;
  std::uint16_t m_port;
};

}  // namespace qim_app_shared::oauth_loopback
