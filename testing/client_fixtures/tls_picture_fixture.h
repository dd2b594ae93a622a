#pragma once
// The media clients' tests fetch over HTTPS: this fixture puts a TLS front,
// signed by a test-time authority the client trusts, before the fake server
// and serves a small picture at "/pic". Header only: tests using it link
// tavik_fake_tls themselves.

#include <memory>
#include <string>

#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_tls/tls_front.h"

namespace tavik::testing {

class TlsPictureServerTest : public ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    trust_ca(m_ca.ca_file().string());
    m_tls = std::make_unique<TlsFront>(server().port(), m_ca.issue("localhost", true));
    server().route("/pic", [](const auto&) { return HttpReply{200, "PNGDATA", "image/png", {}}; });
  }
  void TearDown() override {
    m_tls.reset();
    ClientServicesTest::TearDown();
  }
  /// The HTTPS address of `path` on the fake server.
  std::string url(const std::string& path) { return m_tls->base_url() + path; }

  TestCertificateAuthority m_ca;
  std::unique_ptr<TlsFront> m_tls;
};

}  // namespace tavik::testing
