#pragma once
// A calendar client wired to the loopback calendar service: real HTTP through
// the framework's network service, an in-memory secure storage, and the real
// signed-in client state, which tests sign in to, switch or see ended.

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "core/horlane/client.h"
#include "core/horlane/mutation_journal.h"
#include "core/kdCore/session_commit.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "core/kdSockets/runtime_services.h"
#include "testing/fake_calendar/fake_calendar_service.h"
#include "base/atomic_file.h"
#include "vantrel_app/native/file_secure_storage.h"
#include "vantrel_app/native/network_service.h"

namespace qim_app_shared::core::horlane::testing {

class MemoryStorage : public kd_sockets::SecureStorage {
 public:
  qim::Result<void> write(const std::string& key, const std::string& bytes) override {
    std::lock_guard lock(m_mutex);
    if (m_fail_writes) return qim::fail("storage is full");
    m_entries[key] = bytes;
    ++m_writes;
    m_bytes_written += bytes.size();
    return {};
  }
  qim::Result<std::optional<std::string>> read(const std::string& key) override {
    std::lock_guard lock(m_mutex);
    auto found = m_entries.find(key);
    if (found == m_entries.end()) return std::optional<std::string>{};
    return std::optional<std::string>(found->second);
  }
  qim::Result<void> remove(const std::string& key) override {
    std::lock_guard lock(m_mutex);
    m_entries.erase(key);
    return {};
  }
  qim::Result<std::vector<std::string>> keys(const std::string& prefix) override {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> found;
    for (const auto& [key, bytes] : m_entries) {
      if (key.starts_with(prefix)) found.push_back(key);
    }
    return found;
  }
  std::size_t writes() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
  }
  /// The bytes of every value written so far, added up.
  std::size_t bytes_written() const {
    std::lock_guard lock(m_mutex);
    return m_bytes_written;
  }
  void set_fail_writes(bool fail) {
    std::lock_guard lock(m_mutex);
    m_fail_writes = fail;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_entries;
  std::size_t m_writes = 0;
  std::size_t m_bytes_written = 0;
  bool m_fail_writes = false;
};

class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder of the case's own: cases of one program run in one process.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    m_dir = std::filesystem::temp_directory_path() / ("horlane-test-" + std::to_string(::getpid()) + "-" +
                                                      test->test_suite_name() + "." + test->name());
    std::filesystem::create_directories(m_dir);
    ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
    ::setenv("LOCALAPPDATA", (m_dir / "local").c_str(), 1);
    storage = std::make_shared<MemoryStorage>();
    auto services = std::make_shared<kd_sockets::RuntimeServices>();
    services->network = kd_sockets::make_native_network(qim::vantrel_app::native::make_network_service());
    services->storage = storage;
    services->wake = [this] { ++m_wakes; };
    kd_sockets::attach_runtime_services(services);
    // Every case signs the same user in: a change an earlier case left
    // unconfirmed is not this one's to be asked about.
    if (auto notice = unconfirmed_change_notice()) clear_unconfirmed_change(notice->record);
    (void)take_lost_changes("u1");
    sign_in("u1", "tok");
  }

  void TearDown() override {
    {
      auto guard = kd_core::client_state_lock();
      kd_core::client_sign_out_local(guard.session());
    }
    kd_sockets::attach_runtime_services(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  /// Signs `user` in, ready for the services, and lets the fake accept it.
  void sign_in(const std::string& user, const std::string& token) {
    service.sign_in(user, token);
    auto guard = kd_core::client_state_lock();
    auto& s = guard.session();
    s.primary_login_identifier = user + "@example.org";
    s.session_token = token;
    s.user_uuid = user;
    s.account_state = "active";
    s.session_stage = kd_core::SessionStage::ServicesReady;
  }

  /// A client for whoever is signed in (empty credentials when nobody is).
  HorlaneClient client() {
    auto config = std::make_shared<kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(10);
    return HorlaneClient{snapshot_signed_in_session().value_or(SessionCredentials{}), std::nullopt,
                         config};
  }

  bool signed_in() { return snapshot_signed_in_session().has_value(); }

  /// Keeps the journal as the application does, sealed in files under the
  /// test's data folder, with the sealing key in its state folder.
  void use_sealed_files() {
    auto sealed = kd_sockets::make_native_runtime_services(
        nullptr, std::make_shared<qim::vantrel_app::native::FileSecureStorage>(), {});
    auto services = std::make_shared<kd_sockets::RuntimeServices>(*kd_sockets::runtime_services());
    services->storage = sealed->storage;
    kd_sockets::attach_runtime_services(services);
  }
  /// The two ways a sealed record becomes unreadable for good.
  static void flip_a_bit_in_the_middle(const std::filesystem::path& file) {
    std::string bytes = *qim::base::read_file(file, 1 << 20);
    bytes[bytes.size() / 2] ^= 0x01;
    ASSERT_TRUE(qim::base::write_file_atomic(file, bytes));
  }
  static void delete_the_sealing_key(const std::filesystem::path&) {
    std::filesystem::remove(*qim::vantrel_app::native::secure_storage_key_path());
  }
  int wakes() { return m_wakes.load(); }

  tavik::testing::FakeCalendarService service;
  std::shared_ptr<MemoryStorage> storage;

 private:
  std::filesystem::path m_dir;
  std::atomic<int> m_wakes{0};
};

/// The same, with the process's calendar transport pointed at the loopback
/// service, for code that builds its own client from the signed-in session.
class ServiceClientFixture : public ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    kd_sockets::transport_set_backend_config(client().config);
  }
  void TearDown() override {
    kd_sockets::transport_set_backend_config(nullptr);
    ClientFixture::TearDown();
  }
};

}  // namespace qim_app_shared::core::horlane::testing
