#pragma once
// The network service over libcurl: certificate and host-name verification
// always on, plain http only to loopback hosts, no redirects unless the
// exchange allows some (and then only to https), optional body cap.

#include <memory>
#include <string>

#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_sockets {

struct CurlNetworkOptions {
  /// Extra trust anchors (a PEM file); empty uses the system's store only.
  std::string ca_file;
};

/// Blocking exchanges: callers run on the runtime's worker threads.
std::shared_ptr<NetworkService> make_curl_network_service(CurlNetworkOptions options = {});

}  // namespace qim_app_shared::core::kd_sockets
