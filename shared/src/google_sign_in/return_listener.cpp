/*
 * Fits the loopback acceptor to the Google return. bind comes first, because the redirect URI
 * handed to wait must name the port it reserved; wait then runs the acceptor's serve loop with a
 * judge that puts each head through return_request_match, and turns the way the loop ended into a
 * URL or an error text.
 */
#include "google_sign_in/return_listener.h"

#include "google_sign_in/return_request.h"
#include "oauth_loopback/loopback_acceptor.h"

namespace qim_app_shared::google_sign_in {

namespace ol = oauth_loopback;

struct ReturnListener::Impl {
  std::unique_ptr<ol::LoopbackAcceptor> acceptor;
};

ReturnListener::ReturnListener(std::unique_ptr<Impl> impl, std::uint16_t port)
    : m_impl(std::move(impl)), m_port(port) {}
// Defaulted here, where Impl is complete, because unique_ptr needs the full type to delete it.
ReturnListener::~ReturnListener() = default;

qim::Result<std::unique_ptr<ReturnListener>> ReturnListener::bind() {
  auto acceptor = ol::LoopbackAcceptor::bind("Could not reserve a local Google sign-in return port");
  if (!acceptor) return qim::fail(acceptor.error().message);
  const std::uint16_t port = (*acceptor)->port();
  auto impl = std::make_unique<Impl>();
  impl->acceptor = std::move(*acceptor);
  // The constructor is private, which std::make_unique could not reach.
  return std::unique_ptr<ReturnListener>(new ReturnListener(std::move(impl), port));
}

qim::Result<std::string> ReturnListener::wait(std::chrono::steady_clock::time_point deadline, const std::string& state,
                                              const std::string& redirect_uri, const CancelReceiver& cancel,
                                              ReturnWaitLimits limits) {
  ol::LoopbackAcceptor& acceptor = *m_impl->acceptor;
  // A cancel from the UI wakes the loop; the loop itself reads the signal.
  const std::size_t hook = cancel.on_resolve([&acceptor] { acceptor.interrupt(); });
  // Removes the hook on every way out of wait: the callback holds a reference to this listener's
  // acceptor and must not outlive it.
  struct Unhook {
    const CancelReceiver& cancel;
    std::size_t id;
    ~Unhook() { cancel.forget(id); }
  } unhook{cancel, hook};

  std::string return_url;
  ol::LoopbackRules rules;
  // Each judged head overwrites return_url, with an empty string on a mismatch, so after Matched
  // it holds the URL that ended the loop.
  rules.judge = [&](std::string_view head) {
    return_url = return_request_match(head, redirect_uri, state);
    return ol::LoopbackVerdict{return_answer(return_url), !return_url.empty()};
  };
  // A head whose read stalls is judged on the bytes that did arrive, so a complete request line
  // and Host line are enough without the closing blank line.
  const ol::LoopbackServeLimits serve_limits{.read_timeout = limits.read_timeout,
                                             .connection_budget = limits.connection_budget,
                                             .stalled = ol::StalledRead::Judge};
  auto end = acceptor.serve(deadline, rules, serve_limits, [&cancel] { return cancel.resolved(); });
  if (!end) return tl::unexpected(end.error());
  switch (*end) {
    case ol::ServeEnd::Matched:
      return return_url;
    case ol::ServeEnd::Cancelled:
      return qim::fail(kSignInCancelled);
    case ol::ServeEnd::TimedOut:
      break;
  }
  return qim::fail(kSignInTimedOut);
}

}  // namespace qim_app_shared::google_sign_in
