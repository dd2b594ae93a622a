#pragma once
// The service clients' runtime services built on the framework's native
// services. The clients block their task's thread while an exchange runs, so
// their tasks get threads of their own rather than the runtime's workers,
// which must stay free to complete the exchanges.

#include <functional>
#include <memory>

#include "core/kdSockets/runtime_services.h"

namespace qim::vantrel_app::native {
class NetworkService;
class RealtimeService;
class SecureStorage;
}  // namespace qim::vantrel_app::native

namespace qim_app_shared::core::kd_sockets {

/// The service clients' network service over the framework's one.
std::shared_ptr<NetworkService> make_native_network(
    std::shared_ptr<qim::vantrel_app::native::NetworkService> network);

/// `wake` is the UI waker (may be empty until the window exists).
std::shared_ptr<const RuntimeServices> make_native_runtime_services(
    std::shared_ptr<qim::vantrel_app::native::NetworkService> network,
    std::shared_ptr<qim::vantrel_app::native::SecureStorage> storage,
    std::function<void()> wake,
    std::shared_ptr<qim::vantrel_app::native::RealtimeService> realtime = nullptr);

}  // namespace qim_app_shared::core::kd_sockets
