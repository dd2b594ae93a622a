#include "testing/client_fixtures/client_fixture.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "core/kdCore/eauth/identity_client.h"
#include "core/kdCore/session_commit.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/native/native_runtime_services.h"
#include "vantrel_app/native/network_service.h"

namespace tavik::testing {

namespace ks = qim_app_shared::core::kd_sockets;
namespace kc = qim_app_shared::core::kd_core;

FolderSecureStorage::FolderSecureStorage(std::filesystem::path folder)
    : m_folder(std::move(folder)) {
  std::filesystem::create_directories(m_folder);
}

std::filesystem::path FolderSecureStorage::path_of(const std::string& key) const {
  return m_folder / key;
}

qim::Result<void> FolderSecureStorage::write(const std::string& key, const std::string& bytes) {
  if (fail_writes) return qim::fail("failed to write QIM secure storage file " + key);
  std::ofstream out(path_of(key), std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) return qim::fail("failed to write QIM secure storage file " + key);
  return {};
}

qim::Result<std::optional<std::string>> FolderSecureStorage::read(const std::string& key) {
  auto path = path_of(key);
  if (!std::filesystem::exists(path)) return std::optional<std::string>{};
  if (fail_reads) return qim::fail("QIM secure storage entry failed its integrity check");
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return std::optional<std::string>(ss.str());
}

qim::Result<void> FolderSecureStorage::remove(const std::string& key) {
  std::error_code ec;
  std::filesystem::remove(path_of(key), ec);
  if (ec) return qim::fail("failed to remove QIM secure storage file " + path_of(key).string());
  return {};
}

qim::Result<std::vector<std::string>> FolderSecureStorage::keys(const std::string& prefix) {
  std::vector<std::string> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(m_folder, ec)) {
    std::string key = entry.path().filename().string();
    if (key.starts_with(prefix)) found.push_back(std::move(key));
  }
  if (ec) return qim::fail("failed to list QIM secure storage folder " + m_folder.string());
  return found;
}

SpawnedThreads::~SpawnedThreads() {
  for (auto& thread : m_threads) {
    if (thread.joinable()) thread.detach();
  }
}

void SpawnedThreads::spawn(std::function<void()> task) {
  std::thread thread(std::move(task));
  std::lock_guard lock(m_mutex);
  m_threads.push_back(std::move(thread));
}

void SpawnedThreads::join_all() {
  for (;;) {
    std::vector<std::thread> threads;
    {
      std::lock_guard lock(m_mutex);
      threads.swap(m_threads);
    }
    if (threads.empty()) return;
    for (auto& thread : threads) {
      if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();
      } else {
        thread.join();
      }
    }
  }
}

void ClientServicesTest::SetUp() {
  char tmpl[] = "/tmp/tavik-client-XXXXXX";
  m_dir = ::mkdtemp(tmpl);
  ::setenv("APPDATA", (m_dir / "appdata").c_str(), 1);
  // A back-off another case's server asked for is not this case's.
  kc::eauth::note_sign_in_backoff("0");
  m_storage = std::make_shared<FolderSecureStorage>(m_dir / "secure");
  m_server = std::make_unique<FakeServer>();
  ks::set_service_addresses({m_server->base_url(), m_server->base_url(), m_server->base_url()});
  ks::transport_set_backend_config(std::make_shared<const ks::BackendConfig>(
      ks::BackendConfig{m_server->base_url(), std::chrono::seconds(10)}));
  attach();
  auto guard = kc::client_state_lock();
  kc::client_sign_out_local(guard.session());
  guard->kept_sign_in_texts = {};
}

void ClientServicesTest::attach() {
  auto services = std::make_shared<ks::RuntimeServices>();
  services->network =
      ks::make_native_network(qim::vantrel_app::native::make_network_service({.extra_ca_file = m_ca_file}));
  services->storage = m_storage;
  services->wake = [this] { ++m_wakes; };
  services->spawn = [spawned = m_spawned](std::function<void()> task) { spawned->spawn(std::move(task)); };
  services->device_identifier = [] { return qim::Result<std::string>("machine-app-id"); };
  ks::attach_runtime_services(services);
}

void ClientServicesTest::trust_ca(const std::string& ca_file) {
  m_ca_file = ca_file;
  attach();
}

void ClientServicesTest::restart_storage() {
  m_storage = std::make_shared<FolderSecureStorage>(m_dir / "secure");
  attach();
}

void ClientServicesTest::TearDown() {
  {
    auto guard = kc::client_state_lock();
    kc::client_sign_out_local(guard.session());
  }
  // Tasks the test started (an analytics upload, a load) end against the
  // server before it goes, and never outlive the process's statics.
  const bool ended = ks::wait_for_spawned_tasks(std::chrono::seconds(10));
  EXPECT_TRUE(ended) << "a spawned task outlived its test";
  if (ended) m_spawned->join_all();
  ks::attach_runtime_services(nullptr);
  m_server.reset();
  std::filesystem::remove_all(m_dir);
}

void ClientServicesTest::on_identity(const std::string& operation, IdentityHandler handler) {
  std::lock_guard lock(m_identity_mutex);
  m_identity[operation] = std::move(handler);
  m_server->route("/api", [this](const HttpRequestRecord& request) {
    auto envelope = ks::robj_decode(request.body);
    if (!envelope) return HttpReply::json("{}", 400);
    IdentityHandler h;
    {
      std::lock_guard lock(m_identity_mutex);
      auto it = m_identity.find(envelope->req);
      if (it != m_identity.end()) h = it->second;
    }
    if (!h) return HttpReply::json("{}", 404);
    return h(*envelope);
  });
}

std::vector<ks::RObj> ClientServicesTest::identity_requests(const std::string& operation) {
  std::vector<ks::RObj> out;
  for (const auto& r : m_server->requests("/api")) {
    auto envelope = ks::robj_decode(r.body);
    if (envelope && envelope->req == operation) out.push_back(std::move(*envelope));
  }
  return out;
}

HttpReply ClientServicesTest::envelope_reply(const ks::RObj& reply, int status) {
  return HttpReply::json(ks::robj_encode(reply).value(), status);
}

void ClientServicesTest::sign_in(const std::string& user, const std::string& token) {
  auto guard = kc::client_state_lock();
  auto& s = guard.session();
  s.primary_login_identifier = "person@example.org";
  s.email = "person@example.org";
  s.session_token = token;
  s.user_uuid = user;
  s.account_state = "active";
  s.session_stage = kc::SessionStage::ServicesReady;
}

}  // namespace tavik::testing
