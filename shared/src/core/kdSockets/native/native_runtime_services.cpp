/*
 * Adapts the framework's network and storage services to the interfaces the service clients use. A
 * network call copies the exchange into a native request, blocks the calling thread until the
 * reply is there, and maps the reply or the error back. Storage calls are forwarded as they are,
 * except that one read error is recorded and reworded. The last function bundles both adapters
 * with the waker, the realtime service, a thread starter and the device identifier.
 */
#include "core/kdSockets/stored_set_aside.h"
#include "core/kdSockets/native/native_runtime_services.h"

#include <mutex>
#include <thread>

#include "vantrel_app/native/device_identifier.h"
#include "vantrel_app/native/future.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/native/realtime_service.h"
#include "vantrel_app/native/secure_storage.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

namespace native = qim::vantrel_app::native;

// The native service keeps the address it failed on in the message and the
// transport's text (led by its class word) in the cause; our callers read one
// text and put their own address in front, so the two are joined.
qim::ExchangeError joined(const qim::ExchangeError& e) {
  // Message `A` with cause `B` becomes `A: B`; an empty cause adds no dangling colon. The answer
  // is carried over unchanged, so callers can still inspect it.
  return qim::ExchangeError(qim::Error(e.cause.empty() ? e.message : e.message + ": " + e.cause), e.answer);
}

class NativeNetwork final : public NetworkService {
 public:
  explicit NativeNetwork(std::shared_ptr<native::NetworkService> inner) : m_inner(std::move(inner)) {}

  qim::ExchangeResult<HttpResponse> post(const HttpExchange& exchange) override {
    native::HttpRequest request;
    // An exchange that names no method is sent as POST; a caller that needs another verb sets it
    // in the exchange.
    request.method = exchange.method.empty() ? std::string("POST") : exchange.method;
    request.url = exchange.url;
    request.headers = exchange.headers;
    request.body = exchange.body;
    request.timeout = exchange.timeout;
    request.max_body_bytes = exchange.max_body_bytes;
    auto reply = native::block_on(m_inner->json_request(std::move(request)));
    // Only a failed exchange ends here. An HTTP error status such as 429 is still a reply and goes
    // back with its body and retry_after.
    if (!reply) return tl::unexpected(joined(reply.error()));
    return HttpResponse{reply->status, std::move(reply->body), std::move(reply->retry_after),
                        std::move(reply->content_type)};
  }

  // Uses the byte request, which takes the redirect limit and the origin-bound headers from the
  // exchange. The exchange's method and body are not read.
  qim::ExchangeResult<HttpResponse> get(const HttpExchange& exchange) override {
    native::HttpBytesRequest request;
    request.url = exchange.url;
    request.headers = exchange.headers;
    request.timeout = exchange.timeout;
    request.max_redirects = exchange.max_redirects;
    request.max_body_bytes = exchange.max_body_bytes;
    request.origin_bound_headers = exchange.origin_bound_headers;
    auto reply = native::block_on(m_inner->byte_request(std::move(request)));
    if (!reply) return tl::unexpected(joined(reply.error()));
    return HttpResponse{reply->status, std::move(reply->body), std::nullopt};
  }

 private:
  std::shared_ptr<native::NetworkService> m_inner;
};

class NativeStorage final : public SecureStorage {
 public:
  explicit NativeStorage(std::shared_ptr<native::SecureStorage> inner) : m_inner(std::move(inner)) {}
  qim::Result<void> write(const std::string& key, const std::string& bytes) override {
    return m_inner->write(key, bytes);
  }
  qim::Result<std::optional<std::string>> read(const std::string& key) override {
    auto read = m_inner->read(key);
    // The framework marks this case only by its message text, so the comparison must match
    // exactly. The key is noted first, then the error is returned under the clients' own message
    // with the original cause kept. Other errors, and successful reads, pass through untouched.
    if (!read && read.error().message == native::kSecureValueSetAside) {
      note_stored_entry_set_aside(key);
      return qim::fail(std::string(kStoredEntrySetAside), std::nullopt, read.error().cause);
    }
    return read;
  }
  qim::Result<void> remove(const std::string& key) override { return m_inner->remove(key); }
  qim::Result<std::vector<std::string>> keys(const std::string& prefix) override { return m_inner->keys(prefix); }
  qim::Result<void> set_aside(const std::string& key, const std::string& bytes) override {
    return m_inner->set_aside(key, bytes);
  }
  qim::Result<std::shared_ptr<void>> hold(const std::string& key) override { return m_inner->hold(key); }
  qim::Result<std::shared_ptr<void>> watch_removal(const std::string& key, std::function<void()> removed) override {
    return m_inner->watch_removal(key, std::move(removed));
  }

 private:
  std::shared_ptr<native::SecureStorage> m_inner;
};

}  // namespace

std::shared_ptr<NetworkService> make_native_network(std::shared_ptr<native::NetworkService> network) {
  return std::make_shared<NativeNetwork>(std::move(network));
}

std::shared_ptr<const RuntimeServices> make_native_runtime_services(
    std::shared_ptr<native::NetworkService> network, std::shared_ptr<native::SecureStorage> storage,
    std::function<void()> wake, std::shared_ptr<native::RealtimeService> realtime) {
  auto services = std::make_shared<RuntimeServices>();
  services->realtime = std::move(realtime);
  // A null service leaves its field as RuntimeServices initialises it. Wrapping the null instead
  // would give an adapter that looks usable and dereferences null on its first call.
  if (network) services->network = make_native_network(std::move(network));
  if (storage) services->storage = std::make_shared<NativeStorage>(std::move(storage));
  services->wake = std::move(wake);
  // Nobody joins the thread, so a task can outlive whoever spawned it and must own what it
  // captures. An exception that escapes the task ends the program.
  services->spawn = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
  services->device_identifier = [] { return native::platform_device_identifier(); };
  return services;
}

}  // namespace qim_app_shared::core::kd_sockets
