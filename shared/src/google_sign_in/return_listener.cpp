#include "google_sign_in/return_listener.h"

#include <algorithm>
#include <array>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include "google_sign_in/return_request.h"

namespace qim_app_shared::google_sign_in {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

enum class Step { Done, TimedOut, Cancelled };

// Runs the io_context until the started operation's handler set `done`, the
// deadline passes (the operation is then cancelled through `stop`) or the
// cancel signal resolves.
template <class Stop>
Step run_until(asio::io_context& io, const bool& done, Clock::time_point deadline, const CancelReceiver& cancel,
               Stop stop) {
  while (!done) {
    if (cancel.resolved()) return Step::Cancelled;
    if (Clock::now() >= deadline) break;
    io.restart();
    io.run_one_until(deadline);
  }
  if (done) return cancel.resolved() ? Step::Cancelled : Step::Done;
  stop();
  while (!done && !cancel.resolved()) {
    io.restart();
    if (io.run_one() == 0 && !done) break;
  }
  return cancel.resolved() ? Step::Cancelled : Step::TimedOut;
}

}  // namespace

struct ReturnListener::Impl {
  std::shared_ptr<asio::io_context> io = std::make_shared<asio::io_context>(1);
  tcp::acceptor acceptor{*io};
};

ReturnListener::ReturnListener(std::unique_ptr<Impl> impl, std::uint16_t port)
    : m_impl(std::move(impl)), m_port(port) {}
ReturnListener::~ReturnListener() = default;

qim::Result<std::unique_ptr<ReturnListener>> ReturnListener::bind() {
  auto impl = std::make_unique<Impl>();
  error_code ec;
  const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), 0);
  impl->acceptor.open(at.protocol(), ec);
  if (!ec) impl->acceptor.bind(at, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return qim::fail("Could not reserve a local Google sign-in return port");
  const auto local = impl->acceptor.local_endpoint(ec);
  if (ec) return qim::fail(ec.message());
  return std::unique_ptr<ReturnListener>(new ReturnListener(std::move(impl), local.port()));
}

qim::Result<std::string> ReturnListener::wait(Clock::time_point deadline, const std::string& state,
                                              const std::string& redirect_uri, const CancelReceiver& cancel,
                                              ReturnWaitLimits limits) {
  auto io = m_impl->io;
  // A cancel from the UI wakes the loop; the loop itself reads the signal.
  const std::size_t hook = cancel.on_resolve([io] { io->stop(); });
  struct Unhook {
    const CancelReceiver& cancel;
    std::size_t id;
    ~Unhook() { cancel.forget(id); }
  } unhook{cancel, hook};
  auto& acceptor = m_impl->acceptor;

  while (true) {
    if (cancel.resolved()) return qim::fail(kSignInCancelled);
    if (Clock::now() >= deadline) return qim::fail(kSignInTimedOut);
    tcp::socket socket(*io);
    bool accepted = false;
    error_code accept_ec;
    acceptor.async_accept(socket, [&](error_code ec) {
      accept_ec = ec;
      accepted = true;
    });
    const Step step = run_until(*io, accepted, deadline, cancel, [&] { acceptor.cancel(); });
    if (step == Step::Cancelled) return qim::fail(kSignInCancelled);
    if (step == Step::TimedOut) return qim::fail(kSignInTimedOut);
    if (accept_ec) return qim::fail(accept_ec.message());

    const Clock::time_point budget_end = std::min(deadline, Clock::now() + limits.connection_budget);
    std::string head;
    std::array<char, 1024> buffer{};
    while (true) {
      bool read = false;
      error_code read_ec;
      std::size_t got = 0;
      socket.async_read_some(asio::buffer(buffer), [&](error_code ec, std::size_t n) {
        read_ec = ec;
        got = n;
        read = true;
      });
      const auto read_end = std::min(budget_end, Clock::now() + limits.read_timeout);
      const Step r = run_until(*io, read, read_end, cancel, [&] { socket.cancel(); });
      if (r == Step::Cancelled) return qim::fail(kSignInCancelled);
      if (r == Step::TimedOut || read_ec || got == 0) break;
      head.append(buffer.data(), got);
      if ((head.size() >= 4 && head.find("\r\n\r\n") != std::string::npos) || head.size() > 8191) break;
    }

    const std::string return_url = return_request_match(head, redirect_uri, state);
    const std::string answer = return_answer(return_url);
    std::size_t written = 0;
    while (written < answer.size()) {
      bool wrote = false;
      error_code write_ec;
      std::size_t n = 0;
      socket.async_write_some(asio::buffer(answer.data() + written, answer.size() - written),
                              [&](error_code ec, std::size_t count) {
                                write_ec = ec;
                                n = count;
                                wrote = true;
                              });
      const Step w = run_until(*io, wrote, std::max(budget_end, Clock::now() + limits.read_timeout), cancel,
                               [&] { socket.cancel(); });
      if (w == Step::Cancelled) return qim::fail(kSignInCancelled);
      if (w != Step::Done || write_ec || n == 0) break;
      written += n;
    }
    error_code ignored;
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    if (!return_url.empty()) return return_url;
  }
}

}  // namespace qim_app_shared::google_sign_in
