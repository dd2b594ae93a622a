#include "core/kdCore/device_identity.h"

#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/app_dirs.h"
#include "base/atomic_file.h"
#include "base/log.h"
#include "base/utf8.h"
#include "core/kdCore/persisted_session.h"
#include "core/kdSockets/runtime_services.h"
#include "core/kdSockets/text_util.h"
#include "core/kdSockets/uuid.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;
constexpr const char* kLog = "qim_app_shared::core::kd_core";

// A record that other users could have planted must not become this
// installation's identity.
constexpr std::size_t kMaxInstallIdBytes = 256;

// Each identifier is kept with what it was read from: a data folder or
// runtime attached later is asked again rather than answered from the last.
std::mutex g_install_mutex;
std::optional<std::pair<std::filesystem::path, std::string>> g_install;

std::mutex g_physical_mutex;
std::weak_ptr<const ks::RuntimeServices> g_physical_source;
std::optional<std::string> g_physical;

}  // namespace

qim::Result<std::filesystem::path> device_install_id_path() {
  auto base = qim::base::app_data_dir();
  if (!base) return tl::unexpected(base.error());
  return *base / "tavikcal" / "device_install_id";
}

std::optional<std::string> stored_install_id(std::string_view bytes) {
  const std::string_view text = ks::trim_ascii(bytes);
  if (!qim::utf8::is_valid(bytes) || !ks::is_uuid_text(text)) return std::nullopt;
  return ks::ascii_lower(text);
}

qim::Result<std::string> read_or_create_install_id(const std::filesystem::path& path) {
  if (auto dir = qim::base::ensure_private_dir(path.parent_path()); !dir) return tl::unexpected(dir.error());
  if (auto bytes = qim::base::read_file(path, kMaxInstallIdBytes)) {
    // Only a well-formed identifier is reused; anything else was not written
    // by us and is replaced.
    if (auto id = stored_install_id(*bytes)) return *id;
  }
  std::string id = ks::uuid_v7();
  if (auto written = qim::base::write_file_atomic(path, id); !written) {
    qim::log::warn(kLog, "device install id not stored: " + written.error().message);
  }
  return id;
}

qim::Result<std::string> load_device_install_id() {
  std::lock_guard lock(g_install_mutex);
  auto path = device_install_id_path();
  if (!path) return qim::fail("QIM could not determine the device install ID", std::nullopt, path.error().message);
  if (g_install && g_install->first == *path) return g_install->second;
  auto id = read_or_create_install_id(*path);
  if (!id) {
    return qim::fail("QIM could not determine the device install ID", std::nullopt, id.error().message);
  }
  g_install.emplace(*path, *id);
  return *id;
}

qim::Result<std::string> load_physical_device_id() {
  std::lock_guard lock(g_physical_mutex);
  auto services = ks::runtime_services();
  if (g_physical && services && !g_physical_source.owner_before(services) &&
      !services.owner_before(g_physical_source)) {
    return *g_physical;
  }
  if (!services || !services->device_identifier) {
    return qim::fail("QIM could not determine the platform physical-device ID", std::nullopt,
                     "no runtime services");
  }
  auto id = services->device_identifier();
  if (!id || id->empty()) {
    return qim::fail("QIM could not determine the platform physical-device ID", std::nullopt,
                     id ? "platform physical-device identifier is empty" : id.error().message);
  }
  g_physical = *id;
  g_physical_source = services;
  return *id;
}

qim::Result<DeviceDescriptor> device_descriptor(std::string metadata_json) {
  auto physical = load_physical_device_id();
  if (!physical) return tl::unexpected(physical.error());
  auto install_id = load_device_install_id();
  if (!install_id) return tl::unexpected(install_id.error());
  return DeviceDescriptor{std::move(metadata_json),
                          std::move(*install_id),
                          std::string("Desktop ") + kDeviceOs,
                          "desktop",
                          kDeviceOs,
                          kClientVersion,
                          *physical,
                          "tavik-client-cal"};
}

ks::TextTable device_descriptor_rows(const DeviceDescriptor& d) {
  return {{d.metadata_json, d.install_id, d.label, d.device_type, d.os, d.app_version,
           d.physical_device_id, d.client_id}};
}

}  // namespace qim_app_shared::core::kd_core
