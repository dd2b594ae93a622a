#pragma once
// The application's own multi-thread runtime: background tasks run here
// while no runtime services are attached (early start-up, tools, tests that
// attach none). Built on first use and never shut down.

#include <functional>

namespace qim_app_shared::core::kd_sockets {

class ClientRuntime {
 public:
  virtual ~ClientRuntime() = default;
  /// Runs `task` on one of the runtime's worker threads; any thread may call.
  virtual void spawn(std::function<void()> task) = 0;
};

/// The process's client runtime, built on the first call; a failure to build
/// it ends the process with "client async runtime should initialize".
ClientRuntime& client_runtime();

}  // namespace qim_app_shared::core::kd_sockets
