// Google replies about the account rather than its events, as the sign-in
// and the calendar list read them. The first byte picks the reader; the
// rest is the input:
//   0  a token endpoint reply, for a code exchange and for a refresh;
//   1  a calendar-list page and its entries;
//   2  any Google reply's status check (as an error status and as 200);
//   3  the request head the sign-in's loopback listener was sent.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/kdSockets/runtime_services.h"
#include "external_calendars/google/google_calendars.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_response.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/google/oauth_callback.h"

namespace google = qim_app_shared::external_calendars::google;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  qim_app_shared::core::kd_sockets::HttpResponse response;
  response.status = 200;
  response.body = std::string(text);
  switch (data[0] % 4) {
    case 0:
      (void)google::read_google_token_response(response, false);
      response.status = 400;
      (void)google::read_google_token_response(response, true);
      break;
    case 1:
      if (auto page = google::read_listing_page(text)) (void)google::read_calendar_list_items(page->items);
      break;
    case 2:
      (void)google::google_check_response(response);
      response.status = 403;
      (void)google::google_check_response(response);
      break;
    default:
      (void)google::oauth_callback_reply(google::judge_oauth_callback(text, 53682, "state-123"));
      break;
  }
  return 0;
}
