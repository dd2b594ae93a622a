#include "core/kdCore/analytics_report.h"

#include <utility>

#include "core/kdCore/device_identity.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"
#include "core/kdSockets/transport.h"

namespace qim_app_shared::core::kd_core {
namespace {

namespace ks = kd_sockets;

constexpr const char* kOperation = "EAAPI_RecordDesktopAnalytics";

ks::RObj analytics_request(const AnalyticsReport& report) {
  ks::RObj request;
  request.req = kOperation;
  request.p3 = {kDeviceOs, report.name, report.client_id, report.event_id, report.screen,
                std::to_string(report.timestamp_micros)};
  if (report.session_id != 0) {
    request.p3.push_back(std::to_string(report.session_id));
    request.p3.push_back(std::to_string(report.engagement_time_msec));
    request.p3.push_back(report.account_uuid);
  }
  return request;
}

}  // namespace

qim::Result<void> send_analytics_report(const AnalyticsReport& report, std::chrono::milliseconds timeout) {
  auto body = ks::robj_encode(analytics_request(report));
  if (!body) return tl::unexpected(body.error());
  ks::HttpExchange exchange;
  exchange.url = ks::service_addresses().identity + "/api";
  exchange.body = std::move(*body);
  exchange.timeout = timeout;
  auto reply = ks::runtime_http_post(exchange);
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status >= 400) return qim::fail("analytics HTTP " + std::to_string(reply->status));
  auto envelope = ks::robj_decode(reply->body);
  if (!envelope || envelope->req != kOperation || envelope->p1 != "Success") {
    return qim::fail("analytics event was not accepted");
  }
  return {};
}

}  // namespace qim_app_shared::core::kd_core
