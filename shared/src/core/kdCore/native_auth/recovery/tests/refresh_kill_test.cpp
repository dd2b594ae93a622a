// A process killed right after a refresh answered keeps the user signed in:
// a child process signs in against the loopback identity fake in this
// process, then refreshes with sealed file storage and is SIGKILLed at a
// random moment after the refresh's reply reached it; a fresh child then
// starts from what is stored and must refresh successfully.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <thread>

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/operations/session_refresh.h"
#include "core/kdCore/native_auth/recovery/session_restore.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/runtime_services.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "testing/fake_services/fake_server.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::core::kd_core::native_auth {
namespace {

namespace ks = kd_sockets;
namespace native = qim::vantrel_app::native;

const char* env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Passes exchanges through; once a refresh's reply is in, it has the
// process killed `kill_after_us` later, from a thread of its own, while the
// client goes on with the reply.
class KillAfterRefresh final : public ks::NetworkService {
 public:
  KillAfterRefresh(std::shared_ptr<ks::NetworkService> inner, long kill_after_us)
      : m_inner(std::move(inner)), m_kill_after_us(kill_after_us) {}
  qim::ExchangeResult<ks::HttpResponse> post(const ks::HttpExchange& exchange) override {
    auto reply = m_inner->post(exchange);
    if (m_kill_after_us >= 0 && reply && exchange.body.find("EAAPI_RefreshSession") != std::string::npos) {
      const long us = m_kill_after_us;
      std::thread([us] {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
        ::kill(::getpid(), SIGKILL);
      }).detach();
    }
    return reply;
  }
  qim::ExchangeResult<ks::HttpResponse> get(const ks::HttpExchange& exchange) override { return m_inner->get(exchange); }

 private:
  std::shared_ptr<ks::NetworkService> m_inner;
  long m_kill_after_us;
};

void attach_child_services(long kill_after_us) {
  auto base = ks::make_native_runtime_services(native::make_network_service(),
                                               std::make_shared<native::FileSecureStorage>(), [] {});
  auto services = std::make_shared<ks::RuntimeServices>(*base);
  services->network = std::make_shared<KillAfterRefresh>(base->network, kill_after_us);
  ks::attach_runtime_services(services);
  const std::string url = env("REFRESH_KILL_URL");
  ks::set_service_addresses({url, url, url});
  ks::transport_set_backend_config(
      std::make_shared<const ks::BackendConfig>(ks::BackendConfig{url, std::chrono::seconds(10)}));
}

// Exit codes: 0 done (signed in, refreshed), 1 the refresh was refused or
// the stored sign-in was not taken up, 2 the sign-in failed.
int run_child() {
  const std::string mode = env("REFRESH_KILL_MODE");
  attach_child_services(mode == "refresh" ? std::atol(env("REFRESH_KILL_AFTER_US")) : -1);
  if (mode == "sign_in") return password_sign_in("kill@example.org", "pw", false) ? 0 : 2;
  // As a new process: take the stored sign-in up, then trade its refresh token.
  run_session_restore();
  {
    auto guard = client_state_lock();
    if (guard->identity_refresh_token.empty() || guard->session_stage != SessionStage::ServicesReady) return 1;
  }
  auto op = auth_operation_begin(NewSignIn::No);
  if (!op) return 1;
  auto refreshed = identity_refresh_session(*op, "tavik-zun");
  if (!refreshed || refreshed->p1 != "Success") return 1;
  // The refresh mode is killed before it gets here; should the kill come
  // late, the exit code says so.
  return mode == "refresh" ? 3 : 0;
}

TEST(RefreshKill, ChildProcess) {
  if (std::string(env("REFRESH_KILL_CHILD")) != "1") GTEST_SKIP() << "runs only as the refresh kill test's child";
  std::_Exit(run_child());
}

int run_to_end(const std::map<std::string, std::string>& vars) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    for (const auto& [k, v] : vars) ::setenv(k.c_str(), v.c_str(), 1);
    ::execl("/proc/self/exe", "refresh_kill", "--gtest_filter=RefreshKill.ChildProcess", nullptr);
    std::_Exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RefreshKill, ARefreshAnsweredJustBeforeAKillIsNotLost) {
  tavik::testing::FakeServer server;
  tavik::testing::FakeIdentity identity(server);
  identity.add_account("kill@example.org", "pw", "active");
  char tmpl[] = "/tmp/tavik-refresh-kill-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(tmpl);
  std::map<std::string, std::string> vars = {{"REFRESH_KILL_CHILD", "1"},
                                             {"REFRESH_KILL_URL", server.base_url()},
                                             {"APPDATA", (dir / "appdata").string()},
                                             {"LOCALAPPDATA", (dir / "local").string()}};
  vars["REFRESH_KILL_MODE"] = "sign_in";
  ASSERT_EQ(run_to_end(vars), 0);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 rng(seed);
  // From the reply's arrival through the handling of it and the store.
  std::uniform_int_distribution<long> kill_after_us(0, 3000);
  for (int round = 0; round < 30; ++round) {
    const long after = kill_after_us(rng);
    SCOPED_TRACE("round " + std::to_string(round) + ", killed " + std::to_string(after) + " us after the reply");
    const auto refreshes = identity.count("EAAPI_RefreshSession");
    vars["REFRESH_KILL_MODE"] = "refresh";
    vars["REFRESH_KILL_AFTER_US"] = std::to_string(after);
    const int killed = run_to_end(vars);
    ASSERT_TRUE(killed == 128 + SIGKILL || killed == 3) << "exit " << killed;
    ASSERT_GT(identity.count("EAAPI_RefreshSession"), refreshes) << "the refresh never reached the services";
    vars["REFRESH_KILL_MODE"] = "check";
    ASSERT_EQ(run_to_end(vars), 0) << "signed out after the kill";
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

// The services answer a token they just rotated once more, with the same
// successor, only while that successor is unused: a token used up for good
// stays refused.
class RefreshReplay : public tavik::testing::ClientServicesTest {
 protected:
  // The refresh token the services answered `presented` with, or their refusal.
  std::string refresh(const std::string& presented) {
    ks::RObj request;
    request.p3 = {presented, "tavik-zun"};
    auto reply = eauth::identity_call(std::move(request), "EAAPI_RefreshSession", eauth::identity_backend_config());
    if (!reply) return "error: " + reply.error().message;
    if (reply->p1 != "Success") return "refused: " + reply->p2;
    return reply->p3.size() > 5 ? reply->p3[5] : "incomplete";
  }
};

TEST_F(RefreshReplay, AnsweredAgainUntilTheSuccessorIsUsed) {
  tavik::testing::FakeIdentity identity(server());
  const std::string user = identity.add_account("replay@example.org", "pw", "active");
  const std::string first = identity.open_session(user).second;
  const std::string second = refresh(first);
  ASSERT_TRUE(second.starts_with("rt-")) << second;
  EXPECT_NE(second, first);
  // The answer was lost: the same token brings the same successor.
  EXPECT_EQ(refresh(first), second);
  const std::string third = refresh(second);
  ASSERT_TRUE(third.starts_with("rt-")) << third;
  EXPECT_NE(third, second);
  EXPECT_EQ(refresh(first), "refused: refresh token was already rotated");
  EXPECT_EQ(refresh(second), third);
  EXPECT_EQ(refresh("rt-never-issued"), "refused: refresh session is no longer valid");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core::native_auth
