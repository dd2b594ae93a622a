#pragma once
// Which service path an operation is posted to: chosen by the prefix of the
// operation's name and joined to the services' base address.

#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::kd_sockets {

/// The path prefix ("/api/horlane/", ..., "/api/") for an operation name.
std::string_view route_prefix(std::string_view operation);

/// The request URL: the base's scheme, host and port with the routed path;
/// the base's own path, query and fragment are dropped. Errors:
/// "kdSockets base_url is empty", "invalid base URL: {base}",
/// "failed to build API URL for {op}".
qim::Result<std::string> kd_build_url(std::string_view base_url, std::string_view operation);

}  // namespace qim_app_shared::core::kd_sockets
