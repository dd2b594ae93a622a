#pragma once
// Where the maker's services are and how long one exchange may take.
// Compiled-in defaults, overridable once per process by environment
// settings (for local use and tests); plain http only for loopback hosts.

#include <chrono>
#include <memory>
#include <string>

namespace qim_app_shared::core::kd_sockets {

struct BackendConfig {
  std::string base_url;
  std::chrono::milliseconds timeout{30'000};
};

struct ServiceAddresses {
  std::string services;      // routed services (calendar, directory, ...)
  std::string identity;      // identity service origin ("/api" is added)
  std::string notification;  // notification service origin ("/api" is added)
};

/// Read once: TAVIKCAL_SERVICE_BASE, then TAVIKCAL_IDENTITY_BASE and
/// TAVIKCAL_NOTIFICATION_BASE (each defaulting to the service base when that
/// is set). A value that is not https (or http on a loopback host) is refused
/// with a warning and the default kept.
ServiceAddresses service_addresses();
/// Replaces the addresses (host start-up and tests); validated like the
/// settings, a refused address keeps the current one.
void set_service_addresses(const ServiceAddresses& addresses);
/// True for https addresses and for http ones on a loopback host.
bool is_acceptable_service_address(const std::string& url);

/// The process-wide config of the routed services, made on first use.
std::shared_ptr<const BackendConfig> backend_config();
/// Replaces the process-wide config (host start-up and tests).
void transport_set_backend_config(std::shared_ptr<const BackendConfig> config);

}  // namespace qim_app_shared::core::kd_sockets
