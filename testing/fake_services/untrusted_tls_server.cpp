/*
 * Listens on a loopback port, starts a TLS handshake with a self-signed certificate on each
 * accepted connection, and then closes it without exchanging data. The constructor installs the
 * certificate and binds before it starts one thread, which runs accept_loop() and a handshake()
 * coroutine per connection. Callers read the atomic counters and the port from outside that
 * thread.
 */
#include "testing/fake_services/untrusted_tls_server.h"

#include <atomic>
#include <stdexcept>
#include <thread>

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>

namespace tavik::testing {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

namespace {

// A P-256 key and a one-day certificate for 127.0.0.1 signed by itself.
void install_self_signed(ssl::context& context) {
  EVP_PKEY* key = EVP_EC_gen("P-256");
  X509* cert = X509_new();
  if (!key || !cert) throw std::runtime_error("cannot generate a test certificate");
  // X.509 versions count from zero: 2 means v3, which extensions need.
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  // Starts a minute in the past so that the certificate is already valid at first use.
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert, name);
  X509V3_CTX v3;
  X509V3_set_ctx_nodb(&v3);
  X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
  // Names both the address and localhost, so a client using either fails on trust, not on a name
  // mismatch.
  if (X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &v3, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")) {
    X509_add_ext(cert, san, -1);
    X509_EXTENSION_free(san);
  }
  // The signature covers every field above, so it comes last.
  X509_sign(cert, key, EVP_sha256());
  // The context takes its own references; the frees below drop only the local ones.
  SSL_CTX_use_certificate(context.native_handle(), cert);
  SSL_CTX_use_PrivateKey(context.native_handle(), key);
  X509_free(cert);
  EVP_PKEY_free(key);
}

}  // namespace

struct UntrustedTlsServer::Impl : std::enable_shared_from_this<Impl> {
  asio::io_context io;
  tcp::acceptor acceptor{io};
  ssl::context context{ssl::context::tls_server};
  std::thread thread;
  std::atomic<std::size_t> started{0};
  std::atomic<std::size_t> completed{0};

  asio::awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
      if (ec) co_return;
      asio::co_spawn(io, handshake(std::move(socket)), asio::detached);
    }
  }

  asio::awaitable<void> handshake(tcp::socket socket) {
    // Holds the Impl, whose `context` the stream uses, until the coroutine ends.
    auto self = shared_from_this();
    ssl::stream<tcp::socket> stream(std::move(socket), context);
    ++started;
    auto [ec] = co_await stream.async_handshake(ssl::stream_base::server, asio::as_tuple(asio::use_awaitable));
    // Returning destroys the stream, which closes the socket.
    if (!ec) ++completed;
  }
};

UntrustedTlsServer::UntrustedTlsServer() : m_impl(std::make_shared<Impl>()) {
  install_self_signed(m_impl->context);
  // Port 0 lets the system pick a free one; port() reads it back.
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  m_impl->acceptor.open(ep.protocol());
  m_impl->acceptor.bind(ep);
  m_impl->acceptor.listen();
  // Queued before the thread starts, since run() returns at once when it has no work.
  asio::co_spawn(m_impl->io, m_impl->accept_loop(), asio::detached);
  m_impl->thread = std::thread([impl = m_impl] { impl->io.run(); });
}

UntrustedTlsServer::~UntrustedTlsServer() {
  // accept_loop() keeps run() busy, so join() would wait for ever without the stop.
  m_impl->io.stop();
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

std::uint16_t UntrustedTlsServer::port() const { return m_impl->acceptor.local_endpoint().port(); }
std::size_t UntrustedTlsServer::handshakes_started() const { return m_impl->started; }
std::size_t UntrustedTlsServer::handshakes_completed() const { return m_impl->completed; }

}  // namespace tavik::testing
