/*
 * Checks that the native network service completes a TLS exchange only when both the issuer and
 * the host name verify. Two TLS fronts share one fake server, whose request count shows which
 * exchanges got through the handshake.
 */
#include <gtest/gtest.h>

#include "core/kdSockets/native/native_runtime_services.h"
#include "testing/fake_services/fake_server.h"
#include "testing/fake_tls/tls_front.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::FakeServer;
using tavik::testing::HttpReply;
using tavik::testing::TestCertificateAuthority;
using tavik::testing::TlsFront;

TEST(Tls, CertificatesAndHostNamesAreVerified) {
  FakeServer server;
  server.route("/api/x", [](const auto&) { return HttpReply::json(R"({"p1":"Success"})"); });
  TestCertificateAuthority ca;
  TlsFront good(server.port(), ca.issue("localhost", true));
  // Issued by the same authority as the good one, so the name is the only thing wrong with it.
  TlsFront wrong_host(server.port(), ca.issue("other.example", false));

  HttpExchange exchange;
  exchange.timeout = std::chrono::seconds(10);

  exchange.url = good.base_url() + "/api/x";
  auto trusting = make_native_network(native::make_network_service({.extra_ca_file = ca.ca_file().string()}));
  auto ok = trusting->post(exchange);
  ASSERT_TRUE(ok) << ok.error().message;
  EXPECT_EQ(ok->status, 200);
  EXPECT_EQ(server.request_count("/api/x"), 1u);

  // The CA made for this test is in no system store: an unknown issuer fails.
  auto system_only = make_native_network(native::make_network_service());
  // The very exchange that just succeeded; only the set of trusted authorities differs.
  auto unknown = system_only->post(exchange);
  ASSERT_FALSE(unknown);
  EXPECT_NE(unknown.error().message.find("TLS error"), std::string::npos) << unknown.error().message;

  // A valid chain for another name fails too.
  exchange.url = wrong_host.base_url() + "/api/x";
  // Sent by the service that trusts the test authority, so the issuer cannot be the cause of this
  // failure.
  auto mismatch = trusting->post(exchange);
  ASSERT_FALSE(mismatch);
  EXPECT_NE(mismatch.error().message.find("TLS error"), std::string::npos) << mismatch.error().message;
  // Still one after three posts: neither refused exchange reached the server.
  EXPECT_EQ(server.request_count("/api/x"), 1u);
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
