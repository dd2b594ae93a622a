/*
 * Builds the address of a calendar's events and deletes a single event on the condition that it is
 * still the cached version. google_delete_event sends the condition as a header; when Google
 * refuses it with 412, check_deleted reads the event at the same address to tell a deleted event
 * from an edited one. An event that is already gone counts as success, so repeating a delete does
 * no harm.
 */
#include "external_calendars/google/google_event_requests.h"

#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_response.h"
#include "external_calendars/google/google_settings.h"

namespace qim_app_shared::external_calendars::google {
namespace {

namespace ks = core::kd_sockets;

constexpr const char* kChangedSinceLoaded =
    "This Google event changed since it was loaded. Reopen it to review the latest version before deleting.";

qim::Error plain_status_error(int status) { return qim::Error("Google Calendar returned HTTP " + status_text(status)); }

// After a refused precondition: success only when Google shows the event
// as deleted.
qim::Result<void> check_deleted(const std::string& url, const GoogleAccess& access, const ExternalEvent& event) {
  auto reply = google_get(url, access.access_token, "Could not verify Google event deletion");
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status == 410) return {};
  // A failed read proves no deletion, so it is reported like a changed event and the user is asked
  // to reopen it.
  if (reply->status < 200 || reply->status > 299) return qim::fail(kChangedSinceLoaded);
  auto body = google_check_response(*reply);
  if (!body) return tl::unexpected(body.error());
  const auto value = core::kd_sockets::parse_outside_json(*body);
  // The order of the tests matters: value() throws on anything but an object, and indexing a const
  // object requires the member to exist, which the string test has shown.
  if (value.is_object() && value.value("id", nlohmann::json()).is_string() &&
      value["id"].get<std::string>() == event.remote_id && value.value("status", nlohmann::json()) == "cancelled") {
    return {};
  }
  return qim::fail(kChangedSinceLoaded);
}

}  // namespace

qim::Result<std::string> google_event_url(const std::string& calendar, const std::optional<std::string>& event) {
  auto endpoints = google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());
  auto calendar_segment = path_segment(calendar, "Google calendar ID is invalid");
  if (!calendar_segment) return tl::unexpected(calendar_segment.error());
  std::string url = endpoints->calendar_api + "/calendars/" + *calendar_segment + "/events";
  // Without an event the address names the whole collection: "cal1" ends in
  // "/calendars/cal1/events", and with "ev1" it ends in "/calendars/cal1/events/ev1".
  if (event) {
    auto event_segment = path_segment(*event, "Google event ID is invalid");
    if (!event_segment) return tl::unexpected(event_segment.error());
    url += "/" + *event_segment;
  }
  return url;
}

qim::Result<void> google_delete_event(const std::string& calendar, const GoogleAccess& access,
                                      const ExternalEvent& event) {
  auto url = google_event_url(calendar, event.remote_id);
  if (!url) return tl::unexpected(url.error());
  ks::HttpExchange exchange;
  exchange.method = "DELETE";
  exchange.url = *url;
  // The request is not sent if the condition cannot be formed, since a delete without it could
  // remove a version the user never saw.
  if (auto tagged = apply_google_if_match(exchange.headers, event); !tagged) return tl::unexpected(tagged.error());
  exchange.headers.emplace_back("Authorization", "Bearer " + access.access_token);
  auto reply = google_send(std::move(exchange), "Could not delete Google Calendar event");
  if (!reply) return tl::unexpected(reply.error());
  // 410 means the event was deleted earlier, which is the state the caller asked for.
  if ((reply->status >= 200 && reply->status <= 299) || reply->status == 410) return {};
  if (reply->status == 412) return check_deleted(*url, access, event);
  return tl::unexpected(plain_status_error(reply->status));
}

}  // namespace qim_app_shared::external_calendars::google
