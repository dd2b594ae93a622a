/*
 * Settles where the services are and hands out the shared config for the routed ones. Addresses
 * come from the environment on first use and can be replaced one by one later. backend_config
 * copies the services address when it builds the config, so a later address change does not reach
 * a config already made. It takes the config lock and then the address lock, so no code may take
 * them in reverse.
 */
#include "core/kdSockets/backend_config.h"

#include <cstdlib>
#include <mutex>

#include "base/log.h"
#include "core/kdSockets/url.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

constexpr const char* kDefaultServices = "https://services.tavik.cal";
constexpr const char* kDefaultIdentity = "https://identity.tavik.cal";
constexpr const char* kDefaultNotification = "https://zun.tavik.cal";
constexpr const char* kLog = "qim_app_shared::core::kd_sockets";

// Unset and empty count alike. A refused value is logged by its setting's name only, and the
// fallback is used.
std::string setting(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  std::string value(v);
  if (!is_acceptable_service_address(value)) {
    qim::log::warn(kLog, std::string(name) +
                             " is ignored: only https, or http to a loopback host, is accepted");
    return fallback;
  }
  return value;
}

std::mutex g_config_mutex;
std::shared_ptr<const BackendConfig> g_config;

}  // namespace

bool is_acceptable_service_address(const std::string& url) {
  auto parsed = parse_url(url);
  if (!parsed || parsed->cannot_be_a_base) return false;
  if (parsed->scheme == "https") return true;
  return parsed->scheme == "http" && parsed->is_loopback();
}

namespace {

std::mutex g_addresses_mutex;

// Callers hold g_addresses_mutex for as long as they use the reference. Overriding only the
// service base moves all three addresses to it; setting it to the default text counts as no
// override.
ServiceAddresses& addresses_slot() {
  static ServiceAddresses addresses = [] {
    ServiceAddresses a;
    a.services = setting("TAVIKCAL_SERVICE_BASE", kDefaultServices);
    bool overridden = a.services != kDefaultServices;
    a.identity = setting("TAVIKCAL_IDENTITY_BASE", overridden ? a.services : kDefaultIdentity);
    a.notification =
        setting("TAVIKCAL_NOTIFICATION_BASE", overridden ? a.services : kDefaultNotification);
    return a;
  }();
  return addresses;
}

}  // namespace

ServiceAddresses service_addresses() {
  std::lock_guard lock(g_addresses_mutex);
  return addresses_slot();
}

void set_service_addresses(const ServiceAddresses& a) {
  std::lock_guard lock(g_addresses_mutex);
  ServiceAddresses& slot = addresses_slot();
  // Each address is judged alone, so one refused value does not block the other two.
  if (is_acceptable_service_address(a.services)) slot.services = a.services;
  if (is_acceptable_service_address(a.identity)) slot.identity = a.identity;
  if (is_acceptable_service_address(a.notification)) slot.notification = a.notification;
}

std::shared_ptr<const BackendConfig> backend_config() {
  std::lock_guard lock(g_config_mutex);
  if (!g_config) {
    g_config = std::make_shared<const BackendConfig>(
        BackendConfig{service_addresses().services, std::chrono::seconds(30)});
  }
  return g_config;
}

void transport_set_backend_config(std::shared_ptr<const BackendConfig> config) {
  std::lock_guard lock(g_config_mutex);
  // A null config makes the next backend_config call build a new one from the current addresses;
  // holders of the old pointer keep theirs.
  g_config = std::move(config);
}

}  // namespace qim_app_shared::core::kd_sockets
