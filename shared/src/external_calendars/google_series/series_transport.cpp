/*
 * Builds, sends and checks the Google Calendar requests of one series operation. The public calls
 * form an exchange with the bearer token, and send checks the session's owner right before handing
 * it over. Statuses with a meaning of their own (404, 410, 412) are picked out before the general
 * response check, so callers can tell a vanished or changed event from a failed request.
 */
#include "external_calendars/google_series/series_transport.h"

#include <chrono>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_response.h"
#include "external_calendars/google/google_settings.h"
#include "external_calendars/google_series/series_owner.h"

namespace qim_app_shared::external_calendars::google_series {
namespace {

namespace ks = core::kd_sockets;
using nlohmann::json;

constexpr const char* kRequestFailed = "Could not reach Google Calendar";

ks::HttpExchange exchange_for(const GoogleSeriesTransport& transport, std::string method, std::string url) {
  ks::HttpExchange exchange;
  exchange.method = std::move(method);
  exchange.url = std::move(url);
  exchange.timeout = std::chrono::seconds(30);
  exchange.headers.emplace_back("Authorization", "Bearer " + transport.access.access_token);
  return exchange;
}

// The owner check comes first, so after a change of account no further request goes out with the
// former owner's token.
SeriesResult<ks::HttpResponse> send(const GoogleSeriesTransport& transport, ks::HttpExchange exchange) {
  if (auto owner = check_session_owner(transport.owner); !owner) return series_error(owner.error());
  auto reply = google::google_send(std::move(exchange), kRequestFailed);
  if (!reply) return series_error(reply.error());
  return std::move(*reply);
}

SeriesResult<json> checked_json(const ks::HttpResponse& reply) {
  auto body = google::google_check_response(reply);
  if (!body) return series_error(body.error());
  return core::kd_sockets::parse_outside_json(*body);
}

// `etag` is null for a create and set for a patch. When set, it travels as If-Match, and Google
// refuses the write with 412 if the event has changed since that version.
SeriesResult<json> json_write(const GoogleSeriesTransport& transport, std::string method, std::string url,
                              const json& body, const std::string* etag) {
  auto exchange = exchange_for(transport, std::move(method), with_query(std::move(url), write_query()));
  exchange.headers.emplace_back("Content-Type", "application/json");
  if (etag) exchange.headers.emplace_back("If-Match", *etag);
  exchange.body = body.dump();
  auto reply = send(transport, std::move(exchange));
  if (!reply) return tl::unexpected(reply.error());
  // Must precede checked_json, which would turn the 412 into an ordinary error that callers could
  // not tell apart as a changed series.
  if (etag && reply->status == 412)
    return series_changed_error("Google event changed during this operation; its newer version has been preserved");
  return checked_json(*reply);
}

}  // namespace

// The calendar id is encoded so that a slash or # in it cannot alter the path: "a/b" becomes
// "a%2Fb". Only the settings lookup can fail here; no request is sent.
qim::Result<GoogleSeriesTransport> open_series_transport(const google::GoogleAccess& access,
                                                         const std::string& calendar_id, const std::string& owner) {
  auto endpoints = google::google_endpoints();
  if (!endpoints) return tl::unexpected(endpoints.error());
  return GoogleSeriesTransport{
      endpoints->calendar_api + "/calendars/" + google::form_urlencode(calendar_id) + "/events", access, calendar_id,
      owner};
}

std::string event_url(const std::string& events_url, std::string_view event_id) {
  return events_url + "/" + google::form_urlencode(event_id);
}

// The url must not carry a query yet, since "?" is added without looking. The pairs a=1 and b=2
// give url?a=1&b=2.
std::string with_query(std::string url, const QueryPairs& query) {
  if (query.empty()) return url;
  return url + "?" + google::form_body(query);
}

QueryPairs write_query() { return {{"supportsAttachments", "true"}, {"conferenceDataVersion", "1"}}; }

// There are three outcomes to tell apart: an error, an empty optional for an unknown event, and an
// event that may itself be cancelled.
SeriesResult<std::optional<json>> get_event(const GoogleSeriesTransport& transport, const std::string& event_id) {
  auto reply = send(transport, exchange_for(transport, "GET", event_url(transport.events_url, event_id)));
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status == 404) return std::optional<json>();
  // The substitute record satisfies is_cancelled but has no etag, so it cannot serve as the base
  // of a conditional write.
  if (reply->status == 410) return std::optional<json>(json{{"id", event_id}, {"status", "cancelled"}});
  auto body = checked_json(*reply);
  if (!body) return tl::unexpected(body.error());
  return std::optional<json>(std::move(*body));
}

SeriesResult<json> patch_event(const GoogleSeriesTransport& transport, const std::string& event_id,
                               const std::string& etag, const json& body) {
  return json_write(transport, "PATCH", event_url(transport.events_url, event_id), body, &etag);
}

// No etag is passed, because a new event has no earlier version to protect.
SeriesResult<json> create_event(const GoogleSeriesTransport& transport, const json& body) {
  return json_write(transport, "POST", transport.events_url, body, nullptr);
}

SeriesResult<void> delete_event(const GoogleSeriesTransport& transport, const std::string& event_id,
                                const std::string& etag) {
  auto exchange = exchange_for(transport, "DELETE", event_url(transport.events_url, event_id));
  exchange.headers.emplace_back("If-Match", etag);
  auto reply = send(transport, std::move(exchange));
  if (!reply) return tl::unexpected(reply.error());
  // Counting 404 and 410 as success lets a deletion be repeated after an interruption without
  // failing on an event that is already gone.
  if ((reply->status >= 200 && reply->status <= 299) || reply->status == 404 || reply->status == 410) return {};
  if (reply->status == 412)
    return series_changed_error("Google occurrence changed during this operation; its newer edit has been preserved");
  auto checked = google::google_check_response(*reply);
  if (!checked) return series_error(checked.error());
  return {};
}

// `url` must be complete, with its query and any page token already encoded.
SeriesResult<json> get_page(const GoogleSeriesTransport& transport, const std::string& url) {
  auto reply = send(transport, exchange_for(transport, "GET", url));
  if (!reply) return tl::unexpected(reply.error());
  return checked_json(*reply);
}

}  // namespace qim_app_shared::external_calendars::google_series
