#include "core/kdSockets/transport.h"

#include "core/kdSockets/url.h"

namespace qim_app_shared::core::kd_sockets {

qim::Result<HttpResponse> runtime_http_post(const HttpExchange& exchange) {
  auto services = runtime_services();
  if (!services || !services->network) {
    return qim::fail("QIM runtime network service is unavailable");
  }
  HttpExchange copy = exchange;
  copy.method = "POST";
  auto reply = services->network->post(copy);
  if (!reply) {
    // Addresses may carry tokens in their query; messages never show it.
    const auto& e = reply.error();
    return qim::fail("HTTP POST failed for " + url_without_query(exchange.url), std::nullopt,
                     e.cause.empty() ? e.message : e.message + ": " + e.cause);
  }
  return reply;
}

qim::Result<HttpResponse> kd_post(const BackendConfig& config, const std::string& url,
                                  const std::string& body) {
  HttpExchange exchange;
  exchange.method = "POST";
  exchange.url = url;
  exchange.body = body;
  exchange.timeout = config.timeout;
  return runtime_http_post(exchange);
}

}  // namespace qim_app_shared::core::kd_sockets
