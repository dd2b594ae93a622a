#include "oauth_loopback/loopback_acceptor.h"

#include <algorithm>
#include <array>

#include <boost/asio/buffer.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

namespace qim_app_shared::oauth_loopback {
namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;
using boost::system::error_code;

enum class Step { Done, TimedOut, Cancelled };

// Runs the io_context until the started operation's handler set `done`, the
// limit passes (the operation is then cancelled through `stop`) or the flow
// is cancelled.
template <class Stop>
Step run_until(asio::io_context& io, const bool& done, Clock::time_point limit, const std::function<bool()>& cancelled,
               Stop stop) {
  while (!done) {
    if (cancelled()) return Step::Cancelled;
    if (Clock::now() >= limit) break;
    io.restart();
    io.run_one_until(limit);
  }
  if (done) return cancelled() ? Step::Cancelled : Step::Done;
  stop();
  while (!done && !cancelled()) {
    io.restart();
    if (io.run_one() == 0 && !done) break;
  }
  return cancelled() ? Step::Cancelled : Step::TimedOut;
}

}  // namespace

struct LoopbackAcceptor::Impl {
  std::shared_ptr<asio::io_context> io = std::make_shared<asio::io_context>(1);
  tcp::acceptor acceptor{*io};
};

LoopbackAcceptor::LoopbackAcceptor(std::unique_ptr<Impl> impl, std::uint16_t port)
    : m_impl(std::move(impl)), m_port(port) {}
LoopbackAcceptor::~LoopbackAcceptor() = default;

qim::Result<std::unique_ptr<LoopbackAcceptor>> LoopbackAcceptor::bind(std::string_view failure) {
  auto impl = std::make_unique<Impl>();
  error_code ec;
  const tcp::endpoint at(asio::ip::make_address_v4("127.0.0.1"), 0);
  impl->acceptor.open(at.protocol(), ec);
  if (!ec) impl->acceptor.bind(at, ec);
  if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return qim::fail(std::string(failure), std::nullopt, ec.message());
  const auto local = impl->acceptor.local_endpoint(ec);
  if (ec) return qim::fail(ec.message());
  return std::unique_ptr<LoopbackAcceptor>(new LoopbackAcceptor(std::move(impl), local.port()));
}

void LoopbackAcceptor::interrupt() { m_impl->io->stop(); }

qim::Result<ServeEnd> LoopbackAcceptor::serve(Clock::time_point deadline, const LoopbackRules& rules,
                                              const LoopbackServeLimits& limits,
                                              const std::function<bool()>& cancelled) {
  auto& io = *m_impl->io;
  auto& acceptor = m_impl->acceptor;
  while (true) {
    if (cancelled()) return ServeEnd::Cancelled;
    if (Clock::now() >= deadline) return ServeEnd::TimedOut;
    tcp::socket socket(io);
    bool accepted = false;
    error_code accept_ec;
    acceptor.async_accept(socket, [&](error_code ec) {
      accept_ec = ec;
      accepted = true;
    });
    const Step step = run_until(io, accepted, deadline, cancelled, [&] { acceptor.cancel(); });
    if (step == Step::Cancelled) return ServeEnd::Cancelled;
    if (step == Step::TimedOut) return ServeEnd::TimedOut;
    if (accept_ec) return qim::fail(accept_ec.message());

    const Clock::time_point budget_end =
        limits.connection_budget ? std::min(deadline, Clock::now() + *limits.connection_budget) : Clock::time_point::max();
    std::string head;
    std::array<char, 1024> buffer{};
    bool stalled = false;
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
      const Step r = run_until(io, read, read_end, cancelled, [&] { socket.cancel(); });
      if (r == Step::Cancelled) return ServeEnd::Cancelled;
      if (r == Step::TimedOut || (read_ec && read_ec != asio::error::eof)) {
        stalled = true;
        break;
      }
      if (got == 0) break;  // the peer closed its side
      head.append(buffer.data(), got);
      if (head.size() > 8191 || (head.size() >= 4 && head.find("\r\n\r\n") != std::string::npos)) break;
    }

    error_code ignored;
    if (stalled && limits.stalled == StalledRead::Drop) {
      socket.close(ignored);
      continue;
    }
    const LoopbackVerdict verdict = rules.judge(head);
    std::size_t written = 0;
    std::string write_error;
    while (written < verdict.reply.size()) {
      bool wrote = false;
      error_code write_ec;
      std::size_t n = 0;
      socket.async_write_some(asio::buffer(verdict.reply.data() + written, verdict.reply.size() - written),
                              [&](error_code ec, std::size_t count) {
                                write_ec = ec;
                                n = count;
                                wrote = true;
                              });
      const auto write_end = std::max(std::min(budget_end, deadline), Clock::now() + limits.read_timeout);
      const Step w = run_until(io, wrote, write_end, cancelled, [&] { socket.cancel(); });
      if (w == Step::Cancelled) return ServeEnd::Cancelled;
      if (w != Step::Done || write_ec || n == 0) {
        write_error = write_ec ? write_ec.message() : w == Step::TimedOut ? "write timed out" : "no bytes written";
        break;
      }
      written += n;
    }
    if (!write_error.empty() && rules.reply_failed) rules.reply_failed(write_error);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
    if (verdict.ends_wait) return ServeEnd::Matched;
  }
}

}  // namespace qim_app_shared::oauth_loopback
