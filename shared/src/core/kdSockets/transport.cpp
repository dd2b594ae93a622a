#include "core/kdSockets/transport.h"

#include "base/url_redaction.h"

namespace qim_app_shared::core::kd_sockets {

qim::ExchangeResult<HttpResponse> runtime_http_post(const HttpExchange& exchange) {
  auto services = runtime_services();
  if (!services || !services->network) {
    return tl::unexpected(qim::ExchangeError(qim::Error("QIM runtime network service is unavailable"),
                                             qim::AnswerArrived::No));
  }
  HttpExchange copy = exchange;
  copy.method = "POST";
  auto reply = services->network->post(copy);
  if (!reply) {
    // Addresses may carry passwords and tokens; messages never show them.
    const auto& e = reply.error();
    return tl::unexpected(qim::ExchangeError(
        qim::Error("HTTP POST failed for " + qim::redact_url(exchange.url), std::nullopt,
                   e.cause.empty() ? e.message : e.message + ": " + e.cause),
        e.answer));
  }
  return reply;
}

qim::ExchangeResult<HttpResponse> kd_post(const BackendConfig& config, const std::string& url,
                                  const std::string& body) {
  HttpExchange exchange;
  exchange.method = "POST";
  exchange.url = url;
  exchange.body = body;
  exchange.timeout = config.timeout;
  return runtime_http_post(exchange);
}

}  // namespace qim_app_shared::core::kd_sockets
