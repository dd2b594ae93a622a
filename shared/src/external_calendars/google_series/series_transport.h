#pragma once
// The handle through which one series operation reaches Google: the
// calendar's event collection, the access grant, the calendar and the owner
// fixed for the whole operation, and the requests it sends. Every request
// first checks that the owner is still signed in.

#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "external_calendars/google/google_tokens.h"
#include "external_calendars/google_series/series_error.h"

namespace qim_app_shared::external_calendars::google_series {

struct GoogleSeriesTransport {
  std::string events_url;
  google::GoogleAccess access;
  std::string calendar_id;
  std::string owner;
};

qim::Result<GoogleSeriesTransport> open_series_transport(const google::GoogleAccess& access,
                                                         const std::string& calendar_id, const std::string& owner);

/// `events_url` + "/" + the form-encoded id.
std::string event_url(const std::string& events_url, std::string_view event_id);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;
/// `url` + "?" + the pairs, form-encoded; the url alone when there are none.
std::string with_query(std::string url, const QueryPairs& query);
/// The query every POST and PATCH of a split carries.
QueryPairs write_query();

/// One event; none when Google answers 404; {"id", "status":"cancelled"}
/// for 410 without reading the body.
SeriesResult<std::optional<nlohmann::json>> get_event(const GoogleSeriesTransport& transport,
                                                      const std::string& event_id);
/// Conditional PATCH; 412 is a `SeriesChanged` error.
SeriesResult<nlohmann::json> patch_event(const GoogleSeriesTransport& transport, const std::string& event_id,
                                         const std::string& etag, const nlohmann::json& body);
/// POST of a new event; the created event.
SeriesResult<nlohmann::json> create_event(const GoogleSeriesTransport& transport, const nlohmann::json& body);
/// Conditional DELETE; gone already (404, 410) is done; 412 is a
/// `SeriesChanged` error.
SeriesResult<void> delete_event(const GoogleSeriesTransport& transport, const std::string& event_id,
                                const std::string& etag);
/// A GET of a listing page; its body as JSON.
SeriesResult<nlohmann::json> get_page(const GoogleSeriesTransport& transport, const std::string& url);

}  // namespace qim_app_shared::external_calendars::google_series
