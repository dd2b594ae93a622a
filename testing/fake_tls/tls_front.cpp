/*
 * Makes short-lived certificates with OpenSSL and puts TLS in front of a plain local port. Leaves
 * are signed by the test authority's key or by their own, and travel as PEM text into TlsFront,
 * which loads them into its SSL context. For each connection TlsFront completes the handshake,
 * connects to the backend and runs two pumps, one per direction, until either ends. That work runs
 * on one io_context thread; callers read only the port and the atomic counters.
 */
#include "testing/fake_tls/tls_front.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>

namespace tavik::testing {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;

namespace {

// Owning handles free the OpenSSL objects even when check() throws halfway through.
struct KeyDeleter {
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertDeleter {
  void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using Cert = std::unique_ptr<X509, CertDeleter>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("test certificate: ") + what);
}

Key make_key() {
  Key key(EVP_EC_gen("P-256"));
  check(key != nullptr, "key generation");
  return key;
}

// `value` uses OpenSSL's configuration syntax, where a leading "critical," marks the extension
// critical. A self-signed certificate is passed as its own issuer. The public key must already be
// set, because "hash" is computed from it.
void add_extension(X509* cert, X509* issuer, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// The caller signs the certificate once its extensions are in place.
Cert make_cert(EVP_PKEY* key, const std::string& common_name, X509* issuer, long serial) {
  Cert cert(X509_new());
  // Zero-based: 2 stands for v3, the version that allows extensions.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), serial);
  // Valid from an hour ago until 24 hours from now.
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                             reinterpret_cast<const unsigned char*>(common_name.c_str()), -1, -1, 0);
  // A null issuer makes the certificate name itself as issuer, as the authority and
  // self_signed_leaf() need.
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);
  return cert;
}

std::string to_pem(X509* cert) {
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_X509(bio, cert);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  // `data` points into the BIO and is not null-terminated, so the text is copied by length before
  // the BIO is freed.
  std::string out(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return out;
}

std::string to_pem(EVP_PKEY* key) {
  BIO* bio = BIO_new(BIO_s_mem());
  // No cipher is given, so the key is written unencrypted and loads without a passphrase.
  PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  std::string out(data, static_cast<std::size_t>(len));
  BIO_free(bio);
  return out;
}

}  // namespace

struct TestCertificateAuthority::Impl {
  // Kept for the authority's lifetime because issue() signs each leaf with it.
  Key key;
  Cert cert;
  std::filesystem::path dir;
};

TestCertificateAuthority::TestCertificateAuthority() : m_impl(std::make_unique<Impl>()) {
  m_impl->key = make_key();
  m_impl->cert = make_cert(m_impl->key.get(), "tavik test CA", nullptr, 1);
  // CA:TRUE and keyCertSign are what let a verifier accept this certificate as the issuer of
  // others.
  add_extension(m_impl->cert.get(), m_impl->cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(m_impl->cert.get(), m_impl->cert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
  add_extension(m_impl->cert.get(), m_impl->cert.get(), NID_subject_key_identifier, "hash");
  check(X509_sign(m_impl->cert.get(), m_impl->key.get(), EVP_sha256()) > 0, "CA signature");
  // mkdtemp() overwrites the X's in place, hence a writable array. Each authority gets a directory
  // of its own.
  char tmpl[] = "/tmp/tavik-ca-XXXXXX";
  m_impl->dir = ::mkdtemp(tmpl);
  m_ca_file = m_impl->dir / "ca.pem";
  // The temporary stream closes at the end of the statement, so the file is complete when the
  // constructor returns.
  std::ofstream(m_ca_file) << to_pem(m_impl->cert.get());
}

TestCertificateAuthority::~TestCertificateAuthority() {
  std::error_code ec;
  // The error_code overload does not throw on a filesystem error, which matters in a destructor.
  // ca_file() names a removed file from here on.
  std::filesystem::remove_all(m_impl->dir, ec);
}

TestCertificateAuthority::Leaf TestCertificateAuthority::issue(const std::string& dns_name,
                                                               bool with_loopback_ip) const {
  // Shared by all authorities, which also share one issuer name, so that issuer and serial
  // together stay distinct. The first leaf gets 101.
  static long serial = 100;
  Key key = make_key();
  Cert cert = make_cert(key.get(), dns_name, m_impl->cert.get(), ++serial);
  std::string san = "DNS:" + dns_name + (with_loopback_ip ? ",IP:127.0.0.1" : "");
  add_extension(cert.get(), m_impl->cert.get(), NID_subject_alt_name, san.c_str());
  add_extension(cert.get(), m_impl->cert.get(), NID_ext_key_usage, "serverAuth");
  // Signed with the authority's key; the leaf's own key only goes into the result.
  check(X509_sign(cert.get(), m_impl->key.get(), EVP_sha256()) > 0, "leaf signature");
  return Leaf{to_pem(cert.get()), to_pem(key.get())};
}

TestCertificateAuthority::Leaf self_signed_leaf(const std::string& dns_name) {
  static long serial = 1000;
  Key key = make_key();
  Cert cert = make_cert(key.get(), dns_name, nullptr, ++serial);
  std::string san = "DNS:" + dns_name + ",IP:127.0.0.1";
  // Subject and issuer are the same certificate, and its own key signs it below, so no authority
  // vouches for it.
  add_extension(cert.get(), cert.get(), NID_subject_alt_name, san.c_str());
  check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "self signature");
  return {to_pem(cert.get()), to_pem(key.get())};
}

struct TlsFront::Impl : std::enable_shared_from_this<TlsFront::Impl> {
  asio::io_context io;
  asio::ssl::context ssl{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::uint16_t backend_port = 0;
  std::thread thread;
  std::atomic<std::size_t> started{0};
  std::atomic<std::size_t> completed{0};

  // Both ends of one forwarded connection. serve() and the two pumps share it, and the last to
  // finish frees it.
  struct Link {
    asio::ssl::stream<tcp::socket> client;
    tcp::socket backend;
    Link(asio::io_context& io, tcp::socket s, asio::ssl::context& ctx)
        : client(std::move(s), ctx), backend(io) {}
    // Closing both sockets makes the other pump's pending operation fail, so it stops too. It then
    // calls this again, and the ignored error codes make that harmless.
    void close() {
      boost::system::error_code ec;
      client.lowest_layer().close(ec);
      backend.close(ec);
    }
  };

  template <class From, class To>
  static asio::awaitable<void> pump(std::shared_ptr<Link> link, From& from, To& to) {
    // `from` and `to` refer into *link; the by-value shared_ptr keeps them valid across each
    // suspension.
    std::array<char, 16384> buf;
    for (;;) {
      auto [ec, n] = co_await from.async_read_some(asio::buffer(buf), asio::as_tuple(asio::use_awaitable));
      if (ec) break;
      // A read may return fewer bytes than the buffer holds, and just those `n` are sent.
      // async_write finishes them before the next read reuses the buffer, which also keeps the
      // order.
      auto [wec, wn] = co_await asio::async_write(to, asio::buffer(buf.data(), n),
                                                  asio::as_tuple(asio::use_awaitable));
      (void)wn;
      if (wec) break;
    }
    link->close();
  }

  asio::awaitable<void> serve(tcp::socket socket) {
    auto link = std::make_shared<Link>(io, std::move(socket), ssl);
    // Counted before the handshake, so a client that refuses the certificate shows as started but
    // not completed.
    ++started;
    auto [hec] = co_await link->client.async_handshake(asio::ssl::stream_base::server,
                                                      asio::as_tuple(asio::use_awaitable));
    if (hec) {
      link->close();
      co_return;
    }
    ++completed;
    // The backend is contacted only after the handshake, so a refused certificate leaves no trace
    // there.
    tcp::endpoint backend(asio::ip::make_address("127.0.0.1"), backend_port);
    auto [cec] = co_await link->backend.async_connect(backend, asio::as_tuple(asio::use_awaitable));
    if (cec) {
      link->close();
      co_return;
    }
    // Each pump holds `link`, so it outlives this coroutine. Between them the TLS stream has at
    // most one read and one write under way.
    asio::co_spawn(io, pump(link, link->client, link->backend), asio::detached);
    asio::co_spawn(io, pump(link, link->backend, link->client), asio::detached);
  }

  asio::awaitable<void> accept_loop() {
    for (;;) {
      auto [ec, socket] = co_await acceptor.async_accept(asio::as_tuple(asio::use_awaitable));
      if (ec) co_return;
      asio::co_spawn(io, serve(std::move(socket)), asio::detached);
    }
  }
};

TlsFront::TlsFront(std::uint16_t backend_port, const TestCertificateAuthority::Leaf& leaf)
    : m_impl(std::make_shared<Impl>()) {
  m_impl->backend_port = backend_port;
  // Both calls throw on PEM they cannot load, which happens before the thread exists and so leaves
  // nothing to join.
  m_impl->ssl.use_certificate_chain(asio::buffer(leaf.certificate_pem));
  m_impl->ssl.use_private_key(asio::buffer(leaf.key_pem), asio::ssl::context::pem);
  tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
  m_impl->acceptor.open(ep.protocol());
  m_impl->acceptor.bind(ep);
  m_impl->acceptor.listen();
  // Gives run() work before the thread enters it; with none it would return immediately.
  asio::co_spawn(m_impl->io, m_impl->accept_loop(), asio::detached);
  m_impl->thread = std::thread([impl = m_impl] { impl->io.run(); });
}

TlsFront::~TlsFront() {
  // Stops the loop first: the pending accept would otherwise keep run(), and so join(), from
  // returning.
  m_impl->io.stop();
  if (m_impl->thread.joinable()) m_impl->thread.join();
}

std::uint16_t TlsFront::port() const { return m_impl->acceptor.local_endpoint().port(); }

std::string TlsFront::base_url() const { return "https://127.0.0.1:" + std::to_string(port()); }
std::size_t TlsFront::handshakes_started() const { return m_impl->started; }
std::size_t TlsFront::handshakes_completed() const { return m_impl->completed; }

}  // namespace tavik::testing
