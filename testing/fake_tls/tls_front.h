#pragma once
// TLS for tests: a certificate authority made at test time and a listener
// on 127.0.0.1 that terminates TLS with a certificate it signed (or one
// signed by its own key, which no client trusts), forwarding the plain bytes
// to another local port (a FakeServer). Boost and OpenSSL stay out of this
// header.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace tavik::testing {

class TestCertificateAuthority {
 public:
  /// Makes a fresh CA key and self-signed certificate.
  TestCertificateAuthority();
  ~TestCertificateAuthority();
  TestCertificateAuthority(const TestCertificateAuthority&) = delete;
  TestCertificateAuthority& operator=(const TestCertificateAuthority&) = delete;

  /// The CA certificate as a PEM file (for a client's trust store).
  const std::filesystem::path& ca_file() const { return m_ca_file; }

  struct Leaf {
    std::string certificate_pem;
    std::string key_pem;
  };
  /// A server certificate for `dns_name` (and, when `with_loopback_ip`, for
  /// the address 127.0.0.1).
  Leaf issue(const std::string& dns_name, bool with_loopback_ip) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  std::filesystem::path m_ca_file;
};

/// A certificate for `dns_name` and 127.0.0.1 signed by its own key: a
/// verifying client refuses it whatever it trusts.
TestCertificateAuthority::Leaf self_signed_leaf(const std::string& dns_name);

class TlsFront {
 public:
  /// Listens on 127.0.0.1 (ephemeral port) and forwards to 127.0.0.1:`backend_port`.
  TlsFront(std::uint16_t backend_port, const TestCertificateAuthority::Leaf& leaf);
  ~TlsFront();
  TlsFront(const TlsFront&) = delete;
  TlsFront& operator=(const TlsFront&) = delete;

  std::uint16_t port() const;
  /// "https://127.0.0.1:<port>"
  std::string base_url() const;
  /// Connections that reached the TLS handshake.
  std::size_t handshakes_started() const;
  /// Handshakes that completed, which a client refusing the peer never lets happen.
  std::size_t handshakes_completed() const;

 private:
  struct Impl;
  std::shared_ptr<Impl> m_impl;
};

}  // namespace tavik::testing
