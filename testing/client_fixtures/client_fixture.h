#pragma once
// What the service clients' tests share: a secure storage in a temporary
// folder, and a fixture that attaches real runtime services (HTTP through
// the framework's network service to a loopback fake server) and empties the
// signed-in state.

#include <atomic>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/kdSockets/robj.h"
#include "core/kdSockets/runtime_services.h"
#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

/// One file per key in a folder. `fail_reads` makes every read report an
/// integrity failure, as protected storage does for a tampered entry.
class FolderSecureStorage final : public qim_app_shared::core::kd_sockets::SecureStorage {
 public:
  explicit FolderSecureStorage(std::filesystem::path folder);
  qim::Result<void> write(const std::string& key, const std::string& bytes) override;
  qim::Result<std::optional<std::string>> read(const std::string& key) override;
  qim::Result<void> remove(const std::string& key) override;
  qim::Result<std::vector<std::string>> keys(const std::string& prefix) override;

  std::filesystem::path path_of(const std::string& key) const;
  std::atomic<bool> fail_reads{false};
  std::atomic<bool> fail_writes{false};

 private:
  std::filesystem::path m_folder;
};

/// The threads a test's services spawn, kept joinable. A detached thread
/// can still be winding down (thread-local destructors, its stack being
/// released) after its task ended, and so while the process exits; joining
/// them when the test ends leaves nothing of the test running at exit.
class SpawnedThreads {
 public:
  SpawnedThreads() = default;
  SpawnedThreads(const SpawnedThreads&) = delete;
  SpawnedThreads& operator=(const SpawnedThreads&) = delete;
  /// Threads still running when the last owner goes (a task holding the
  /// services) are let go rather than ending the process.
  ~SpawnedThreads();
  void spawn(std::function<void()> task);
  /// Joins every thread spawned so far and any those spawn in turn.
  void join_all();

 private:
  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};

class ClientServicesTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Signs a session in directly (stage "services ready", account active).
  void sign_in(const std::string& user = "user-1", const std::string& token = "token-1");
  /// Re-attaches the network service trusting the CA in `ca_file` too.
  void trust_ca(const std::string& ca_file);
  /// Re-attaches services with a fresh storage object over the same folder,
  /// as a restarted process would see it.
  void restart_storage();

  /// Answers identity operations posted to "/api" by the envelope's req;
  /// an operation without a handler gets 404.
  using IdentityHandler = std::function<HttpReply(const qim_app_shared::core::kd_sockets::RObj&)>;
  void on_identity(const std::string& operation, IdentityHandler handler);
  /// The decoded envelopes posted to "/api" for `operation`, oldest first.
  std::vector<qim_app_shared::core::kd_sockets::RObj> identity_requests(const std::string& operation);
  static HttpReply envelope_reply(const qim_app_shared::core::kd_sockets::RObj& reply, int status = 200);

  std::filesystem::path m_dir;
  std::shared_ptr<FolderSecureStorage> m_storage;
  std::atomic<int> m_wakes{0};
  std::unique_ptr<FakeServer> m_server;
  FakeServer& server() { return *m_server; }

 private:
  void attach();
  std::string m_ca_file;
  std::shared_ptr<SpawnedThreads> m_spawned = std::make_shared<SpawnedThreads>();
  std::mutex m_identity_mutex;
  std::map<std::string, IdentityHandler> m_identity;
};

}  // namespace tavik::testing
