#pragma once
// A calendar client wired to the loopback calendar service: real HTTP through
// the curl network service, an in-memory secure storage, and a signed-in
// session the test can end or switch.

#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "core/horlane/client.h"
#include "core/kdSockets/curl_network_service.h"
#include "core/kdSockets/runtime_services.h"
#include "testing/fake_calendar/fake_calendar_service.h"

namespace qim_app_shared::core::horlane::testing {

class MemoryStorage : public kd_sockets::SecureStorage {
 public:
  qim::Result<void> write(const std::string& key, const std::string& bytes) override {
    std::lock_guard lock(m_mutex);
    if (m_fail_writes) return qim::fail("storage is full");
    m_entries[key] = bytes;
    ++m_writes;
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
  std::size_t writes() const {
    std::lock_guard lock(m_mutex);
    return m_writes;
  }
  void set_fail_writes(bool fail) {
    std::lock_guard lock(m_mutex);
    m_fail_writes = fail;
  }

 private:
  mutable std::mutex m_mutex;
  std::map<std::string, std::string> m_entries;
  std::size_t m_writes = 0;
  bool m_fail_writes = false;
};

class ClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    storage = std::make_shared<MemoryStorage>();
    auto services = std::make_shared<kd_sockets::RuntimeServices>();
    services->network = kd_sockets::make_curl_network_service();
    services->storage = storage;
    services->wake = [this] {
      std::lock_guard lock(m_mutex);
      ++m_wakes;
    };
    kd_sockets::attach_runtime_services(services);
    sign_in("u1", "tok");
    install_signed_in_session({
        [this]() -> std::optional<SessionCredentials> {
          std::lock_guard lock(m_mutex);
          return m_session;
        },
        [this] {
          std::lock_guard lock(m_mutex);
          m_session.reset();
          ++m_invalidations;
        },
    });
  }

  void TearDown() override {
    install_signed_in_session({});
    kd_sockets::attach_runtime_services(nullptr);
  }

  void sign_in(const std::string& user, const std::string& token) {
    service.sign_in(user, token);
    std::lock_guard lock(m_mutex);
    m_session = SessionCredentials{"account-" + user, token, user, 1, ""};
  }

  HorlaneClient client() {
    std::lock_guard lock(m_mutex);
    SessionCredentials credentials = m_session.value_or(SessionCredentials{});
    auto config = std::make_shared<kd_sockets::BackendConfig>();
    config->base_url = service.base_url();
    config->timeout = std::chrono::seconds(10);
    return HorlaneClient{credentials, std::nullopt, config};
  }

  bool signed_in() {
    std::lock_guard lock(m_mutex);
    return m_session.has_value();
  }
  int invalidations() {
    std::lock_guard lock(m_mutex);
    return m_invalidations;
  }
  int wakes() {
    std::lock_guard lock(m_mutex);
    return m_wakes;
  }

  tavik::testing::FakeCalendarService service;
  std::shared_ptr<MemoryStorage> storage;

 private:
  std::mutex m_mutex;
  std::optional<SessionCredentials> m_session;
  int m_invalidations = 0;
  int m_wakes = 0;
};

}  // namespace qim_app_shared::core::horlane::testing
