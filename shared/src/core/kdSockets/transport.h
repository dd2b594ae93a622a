#pragma once
// The single POST of every service call. Nothing here retries: one call is
// one exchange. Blocking: callers run on the runtime's worker threads.

#include <string>

#include "base/error.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/runtime_services.h"

namespace qim_app_shared::core::kd_sockets {

/// Posts the exchange through the runtime network service. Every status is a
/// reply; failures are "QIM runtime network service is unavailable" or
/// "HTTP POST failed for {url}" (the service's failure as the cause, the
/// address without user-info or query), and tell whether an answer arrived.
/// A reply below 400 with a body must be labelled JSON and hold no number
/// beyond 64-bit integers or doubles, else it fails as "invalid reply from
/// {url}" with the cause "invalid reply: " and why; a body of a reply from 400
/// on that is not labelled JSON is dropped, leaving the status.
qim::ExchangeResult<HttpResponse> runtime_http_post(const HttpExchange& exchange);

/// `runtime_http_post` with no header of its own and the config's time-out;
/// a reply body beyond `max_body_bytes` (0: the network service's own limit)
/// fails the exchange before more of it is read.
qim::ExchangeResult<HttpResponse> kd_post(const BackendConfig& config, const std::string& url,
                                  const std::string& body, std::size_t max_body_bytes = 0);

}  // namespace qim_app_shared::core::kd_sockets
