#pragma once
// What the service clients need of the application runtime: the network
// service, the secure storage, the UI waker, the task dispatcher and the
// machine identifier. The host attaches one record at start-up; tests attach
// their own (real HTTP to loopback fakes, storage in a temporary folder).

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/exchange_error.h"

namespace qim::vantrel_app::native {
class RealtimeService;  // held by shared pointer only
}

namespace qim_app_shared::core::kd_sockets {

using HeaderList = std::vector<std::pair<std::string, std::string>>;

/// One HTTP exchange handed to the network service.
struct HttpExchange {
  std::string method = "POST";
  std::string url;
  HeaderList headers;
  std::string body;
  std::chrono::milliseconds timeout{30'000};
  /// GET only: redirects followed (each must stay on https); 0 = none.
  int max_redirects = 0;
  /// Reply bodies larger than this fail the exchange; 0 = the network service's own limit.
  std::size_t max_body_bytes = 0;
  /// GET only: names of credential headers that go to the first origin only,
  /// never across a redirect to another host.
  std::vector<std::string> origin_bound_headers;
};

/// Every status, 4xx and 5xx included, is a reply, not a failure.
struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;
  std::optional<std::string> retry_after;
  std::optional<std::string> content_type;  // as the reply labelled its body
};

class NetworkService {
 public:
  virtual ~NetworkService() = default;
  /// Sends the exchange with the content type "application/json; charset=UTF-8",
  /// exactly once. A failure's text names the problem (connect, dns, timed
  /// out, TLS ...) and it tells whether any answer had arrived. The
  /// exchange's method is used (PATCH and DELETE go this way too).
  virtual qim::ExchangeResult<HttpResponse> post(const HttpExchange& exchange) = 0;
  virtual qim::ExchangeResult<HttpResponse> get(const HttpExchange& exchange) = 0;
};

/// The message of the error a read gives, once, for an entry that can never
/// be opened again (damaged, or sealed under a key that is gone): the entry
/// was set aside, kept for support, and the next read finds nothing.
inline constexpr std::string_view kStoredEntrySetAside = "The stored value could not be opened and was set aside";
inline bool is_stored_entry_set_aside(const qim::Error& error) { return error.message == kStoredEntrySetAside; }

class SecureStorage {
 public:
  virtual ~SecureStorage() = default;
  virtual qim::Result<void> write(const std::string& key, const std::string& bytes) = 0;
  /// Nothing when the key is absent; an error when the entry cannot be read
  /// or fails its integrity check (kStoredEntrySetAside when it was set aside).
  virtual qim::Result<std::optional<std::string>> read(const std::string& key) = 0;
  virtual qim::Result<void> remove(const std::string& key) = 0;
  /// The keys beginning with `prefix` that hold a value, in no set order;
  /// refused by a storage that cannot list them.
  virtual qim::Result<std::vector<std::string>> keys(const std::string& /*prefix*/) {
    return qim::fail("this storage cannot list its keys");
  }
  /// Sets aside an entry that opens but holds nothing its reader can use,
  /// as a read sets aside one that cannot be opened, while it still holds
  /// `bytes`; refused by a storage that keeps nothing aside.
  virtual qim::Result<void> set_aside(const std::string& /*key*/, const std::string& /*bytes*/) {
    return qim::fail("this storage cannot set an entry aside");
  }
  /// Held against the other processes sharing this storage until dropped
  /// (empty when none can share it); see the native storage.
  virtual qim::Result<std::shared_ptr<void>> hold(const std::string& /*key*/) { return std::shared_ptr<void>(); }
  /// Calls `removed` on a thread of its own whenever the key's value is
  /// removed, until dropped (empty when it cannot be watched).
  virtual qim::Result<std::shared_ptr<void>> watch_removal(const std::string& /*key*/,
                                                           std::function<void()> /*removed*/) {
    return std::shared_ptr<void>();
  }
};

struct RuntimeServices {
  std::shared_ptr<NetworkService> network;
  std::shared_ptr<SecureStorage> storage;
  /// Makes the UI thread run another frame; callable from any thread.
  std::function<void()> wake;
  /// Runs a task on the runtime's worker threads.
  std::function<void(std::function<void()>)> spawn;
  /// The application-specific machine identifier (never the raw one).
  std::function<qim::Result<std::string>()> device_identifier;
  /// The framework's WebSocket connector; none leaves the realtime
  /// connection unavailable.
  std::shared_ptr<qim::vantrel_app::native::RealtimeService> realtime;
  /// Blocks the calling task for the duration; empty sleeps the thread.
  std::function<void(std::chrono::nanoseconds)> sleep;
};

/// Attaches (or, with nullptr, detaches) the process's runtime services.
void attach_runtime_services(std::shared_ptr<const RuntimeServices> services);
/// A new reference to the attached services, or nullptr.
std::shared_ptr<const RuntimeServices> runtime_services();

/// Installs the frame-demand raiser used when no services are attached
/// (the event loop's proxy wake-up).
void set_frame_request_hook(std::function<void()> hook);
/// Raises frame demand; never blocks, never fails.
void runtime_request_frame();
/// The services' waker when attached, else `runtime_request_frame`.
void wake_ui();
/// Runs `task` through the services' dispatcher, else on the client runtime.
void spawn_task(std::function<void()> task);
/// Waits until every task started by `spawn_task` has ended, at most
/// `timeout`; false when some still run.
bool wait_for_spawned_tasks(std::chrono::milliseconds timeout);

}  // namespace qim_app_shared::core::kd_sockets
