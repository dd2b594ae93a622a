// Google Calendar API replies: a listing page as the transport hands it
// over, and one event resource, as the sync and the editor read them.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kdSockets/runtime_services.h"
#include "external_calendars/google/google_events.h"

namespace google = qim_app_shared::external_calendars::google;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string body(reinterpret_cast<const char*>(data), size);
  qim_app_shared::core::kd_sockets::HttpResponse response;
  response.status = 200;
  response.body = body;
  if (auto page = google::read_google_events_page(response)) {
    for (const auto& item : page->items) (void)google::read_google_event("account", "calendar", item);
  }
  (void)google::read_google_event("account", "calendar", body);
  return 0;
}
