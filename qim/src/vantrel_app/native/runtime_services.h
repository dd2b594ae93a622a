#pragma once
// The handle set the run function builds once at start-up and attaches to the
// host; pages and service clients reach all background work through it.
// Dropping it never stops the runtime, which the process keeps.

#include <array>
#include <memory>

namespace qim::vantrel_app {
class UiWaker;
}

namespace qim::vantrel_app::native {

class NativeServices;
class NetworkService;
class RealtimeService;
class SecureStorage;

struct RuntimeServices {
  std::shared_ptr<UiWaker> waker;
  std::shared_ptr<NativeServices> dispatcher;
  std::shared_ptr<NetworkService> network;
  std::shared_ptr<RealtimeService> realtime;
  std::shared_ptr<SecureStorage> secure_storage;
  /// Capability flags the run function sets (the first seven) and clears
  /// (the last two); the application reads none of them.
  std::array<bool, 9> capabilities{};
};

/// The record as the run function builds it: the process's native runtime
/// (created now if needed) behind the dispatcher and the realtime service,
/// one HTTP client, file-backed secure storage, and a waker that raises frame
/// demand through the runtime event proxy.
std::shared_ptr<RuntimeServices> make_runtime_services();

}  // namespace qim::vantrel_app::native
