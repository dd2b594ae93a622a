#pragma once
// A TLS listener on 127.0.0.1 that presents a freshly generated self-signed
// certificate no client trusts. It serves nothing: tests use it to show that
// clients refuse a peer they cannot verify. Boost and OpenSSL stay out of
// this header.

#include <cstdint>
#include <memory>
#include <string>

namespace tavik::testing {

class UntrustedTlsServer {
 public:
  UntrustedTlsServer();
  ~UntrustedTlsServer();
  UntrustedTlsServer(const UntrustedTlsServer&) = delete;
  UntrustedTlsServer& operator=(const UntrustedTlsServer&) = delete;

  std::uint16_t port() const;
  /// Connections that reached the TLS handshake.
  std::size_t handshakes_started() const;
  /// Handshakes that completed, which a verifying client never lets happen.
  std::size_t handshakes_completed() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
