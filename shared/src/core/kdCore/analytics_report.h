#pragma once
// Reporting one desktop analytics event to the identity service: anonymous
// (no session token), one request per event. Blocking: run on a worker thread.

#include <chrono>
#include <cstdint>
#include <string>

#include "base/error.h"

namespace qim_app_shared::core::kd_core {

/// One event of the installation `client_id`, as the service records it.
struct AnalyticsReport {
  std::string name;
  std::string client_id;
  std::string event_id;
  std::string screen;  // screen_opened only
  std::uint64_t timestamp_micros = 0;
  /// 0 for an event outside a session; the session's engagement and account
  /// are sent only with a session.
  std::uint64_t session_id = 0;
  std::uint64_t engagement_time_msec = 0;
  std::string account_uuid;
};

/// Sends `report` within `timeout`; fails when it is not sent, the answer is
/// an HTTP error, or the service does not accept the event.
qim::Result<void> send_analytics_report(const AnalyticsReport& report, std::chrono::milliseconds timeout);

}  // namespace qim_app_shared::core::kd_core
