#include "core/kdSockets/native/native_runtime_services.h"

#include <mutex>
#include <thread>

#include "vantrel_app/native/device_identifier.h"
#include "vantrel_app/native/future.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/native/secure_storage.h"

namespace qim_app_shared::core::kd_sockets {
namespace {

namespace native = qim::vantrel_app::native;

class NativeNetwork final : public NetworkService {
 public:
  explicit NativeNetwork(std::shared_ptr<native::NetworkService> inner) : m_inner(std::move(inner)) {}

  qim::Result<HttpResponse> post(const HttpExchange& exchange) override {
    native::HttpRequest request;
    request.method = "POST";
    request.url = exchange.url;
    request.headers = exchange.headers;
    request.body = exchange.body;
    request.timeout = exchange.timeout;
    auto reply = native::block_on(m_inner->json_request(std::move(request)));
    if (!reply) return tl::unexpected(reply.error());
    return HttpResponse{reply->status, std::move(reply->body), std::move(reply->retry_after)};
  }

  // The native service follows no redirects; a redirecting media address
  // therefore comes back as its 3xx status, which the caller refuses.
  qim::Result<HttpResponse> get(const HttpExchange& exchange) override {
    native::HttpBytesRequest request;
    request.url = exchange.url;
    request.headers = exchange.headers;
    request.timeout = exchange.timeout;
    auto reply = native::block_on(m_inner->byte_request(std::move(request)));
    if (!reply) return tl::unexpected(reply.error());
    if (exchange.max_body_bytes && reply->body.size() > exchange.max_body_bytes) {
      return qim::fail("transfer error: reply body exceeds the size limit");
    }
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
    return m_inner->read(key);
  }
  qim::Result<void> remove(const std::string& key) override { return m_inner->remove(key); }

 private:
  std::shared_ptr<native::SecureStorage> m_inner;
};

}  // namespace

std::shared_ptr<const RuntimeServices> make_native_runtime_services(
    std::shared_ptr<native::NetworkService> network, std::shared_ptr<native::SecureStorage> storage,
    std::function<void()> wake) {
  auto services = std::make_shared<RuntimeServices>();
  if (network) services->network = std::make_shared<NativeNetwork>(std::move(network));
  if (storage) services->storage = std::make_shared<NativeStorage>(std::move(storage));
  services->wake = std::move(wake);
  services->spawn = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
  services->device_identifier = [] { return native::platform_device_identifier(); };
  return services;
}

}  // namespace qim_app_shared::core::kd_sockets
