/*
 * Runs the service clients over the framework's real network service and file storage, against a
 * fake server and a temporary data folder. The fixture points the environment at that folder and
 * attaches the runtime services before each test. Those services and the client state outlive a
 * single test, so the teardown resets both. The tests cover reply fields, the sorting of transport
 * failures, certificate refusal and the stored session.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/kdCore/persisted_session.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdCore/request/kd_request.h"
#include "core/kdSockets/transport.h"
#include "testing/fake_services/fake_server.h"
#include "testing/fake_tls/tls_front.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

namespace native = qim::vantrel_app::native;
using tavik::testing::FakeServer;
using tavik::testing::HttpReply;

class NativeServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/tavik-native-XXXXXX";
    m_dir = ::mkdtemp(tmpl);
    ::setenv("APPDATA", (m_dir / "roaming").c_str(), 1);
    ::setenv("LOCALAPPDATA", (m_dir / "local").c_str(), 1);
    // Comes after both variables are set, so the storage object is created with this test's
    // folders already in the environment.
    attach();
  }
  void TearDown() override {
    {
      // The inner block gives the client state lock back before the services are detached.
      auto guard = kd_core::client_state_lock();
      guard.session() = kd_core::SignedInSession{};
    }
    // Detached before the folder is deleted, so the attached services no longer refer to storage
    // whose files are gone.
    attach_runtime_services(nullptr);
    std::filesystem::remove_all(m_dir);
  }
  // A new storage object over the same folders, as a restarted process sees it.
  void attach() {
    attach_runtime_services(make_native_runtime_services(
        native::make_network_service(), std::make_shared<native::FileSecureStorage>(), {}));
  }
  std::filesystem::path m_dir;
  FakeServer server;
};

TEST_F(NativeServices, PostsThroughTheFrameworkNetworkService) {
  server.route_operation("HAPI_X", [](const auto&) {
    // Status 429 shows that an HTTP error status counts as a completed exchange: the call
    // succeeds, and status and Retry-After reach the caller.
    HttpReply r = HttpReply::json(R"({"p1":"Success"})", 429);
    r.headers.push_back({"Retry-After", "5"});
    return r;
  });
  BackendConfig config{server.base_url(), std::chrono::seconds(5)};
  auto reply = kd_post(config, server.base_url() + "/api/horlane/HAPI_X", "{}");
  ASSERT_TRUE(reply) << reply.error().message;
  EXPECT_EQ(reply->status, 429);
  EXPECT_EQ(reply->retry_after, "5");
  EXPECT_EQ(server.requests("HAPI_X")[0].header("content-type"), "application/json; charset=UTF-8");
}

TEST_F(NativeServices, TransportFailuresAreClassifiedFromTheServicesTexts) {
  RObj request;
  request.p1 = "u";
  request.p2 = "t";
  // Nothing is expected to listen on port 1, so the connection is refused at once, well within the
  // five seconds.
  BackendConfig closed{"http://127.0.0.1:1", std::chrono::seconds(5)};
  auto refused = kd_request_send(request, closed, "API_X");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "API_X HTTP POST failed for http://127.0.0.1:1/api/API_X");
  // The temporary guard holds the lock until the comparison is done.
  EXPECT_EQ(kd_core::client_state_lock()->backend_reachability,
            kd_core::BackendReachability::NetworkFailure);

  server.route_operation("API_Slow", [](const auto&) { return HttpReply::json("{}"); });
  // The reply takes 2000 ms and the client waits 200 ms, so the timeout comes first. It has to be
  // classed as Unreachable, unlike the refused connection above.
  server.set_behaviour("API_Slow", {.delay = std::chrono::milliseconds(2000)});
  BackendConfig quick{server.base_url(), std::chrono::milliseconds(200)};
  ASSERT_FALSE(kd_request_send(request, quick, "API_Slow"));
  EXPECT_EQ(kd_core::client_state_lock()->backend_reachability,
            kd_core::BackendReachability::Unreachable);
}

TEST_F(NativeServices, UnknownCertificatesAreRefused) {
  server.route("/api/x", [](const auto&) { return HttpReply::json("{}"); });
  tavik::testing::TestCertificateAuthority ca;
  tavik::testing::TlsFront front(server.port(), ca.issue("localhost", true));
  BackendConfig config{front.base_url(), std::chrono::seconds(5)};
  auto reply = kd_post(config, front.base_url() + "/api/x", "{}");
  ASSERT_FALSE(reply);
  // Zero requests shows that the refusal came during the handshake, before any HTTP reached the
  // server behind the front.
  EXPECT_EQ(server.request_count(), 0u);
}

TEST_F(NativeServices, StoredSessionSurvivesARestartAndTamperingIsReported) {
  {
    // The guard ends with this block, so the new services are attached and the session read back
    // without holding it.
    auto guard = kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = "person@example.org";
    s.session_token = "token";
    s.user_uuid = "user";
    s.account_state = "active";
    kd_core::PersistedSession::save(s);
  }
  attach();
  auto read = kd_core::persisted_session_read();
  // A read error and an absent session are different outcomes; both fail here, and the printed
  // text tells them apart.
  ASSERT_TRUE(read && *read) << (read ? "absent" : read.error().message);
  EXPECT_EQ((*read)->session_token, "token");
  EXPECT_TRUE((*read)->usable());

  auto path = native::secure_storage_path(kd_core::kSessionKey);
  ASSERT_TRUE(path);
  std::string sealed;
  {
    std::ifstream in(*path, std::ios::binary);
    sealed.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_FALSE(sealed.empty());
  // Flips one bit in the middle byte, at index 32 of 64 for example. The length stays the same, so
  // only a check of the content can notice it.
  sealed[sealed.size() / 2] ^= 0x01;
  { std::ofstream(*path, std::ios::binary | std::ios::trunc) << sealed; }
  // Uses the same storage object as the successful read, so this also shows that the file is read
  // again.
  auto tampered = kd_core::persisted_session_read();
  ASSERT_FALSE(tampered);
  EXPECT_EQ(tampered.error().message, "The saved sign-in could not be read. Sign in again.");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_sockets
