#include "core/kdSockets/transport.h"

#include "base/url_redaction.h"
#include "core/kdSockets/reply_checks.h"
#include "core/kdSockets/request_trace.h"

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
  if (reply->body.empty()) return reply;
  const bool json = is_json_content_type(reply->content_type.value_or(""));
  if (reply->status >= 400) {
    // An error page (a proxy's, a portal's) is only its status to the callers.
    if (!json) reply->body.clear();
    return reply;
  }
  // Said in a form of its own, so that wherever it is shown it reads as an
  // answer that could not be read; the cause keeps why.
  const auto invalid = [&](const std::string& why) {
    return tl::unexpected(qim::ExchangeError(invalid_reply_error(exchange.url, why), qim::AnswerArrived::Yes));
  };
  if (!json) {
    return invalid(reply->content_type ? "labelled " + *reply->content_type + ", not JSON" : "labelled as nothing");
  }
  if (auto fits = reply_numbers_fit(reply->body); !fits) return invalid(fits.error().message);
  return reply;
}

qim::ExchangeResult<HttpResponse> kd_post(const BackendConfig& config, const std::string& url,
                                  const std::string& body, std::size_t max_body_bytes) {
  if (request_tracing()) trace_request_body(body);
  HttpExchange exchange;
  exchange.method = "POST";
  exchange.url = url;
  exchange.body = body;
  exchange.timeout = config.timeout;
  exchange.max_body_bytes = max_body_bytes;
  return runtime_http_post(exchange);
}

}  // namespace qim_app_shared::core::kd_sockets
