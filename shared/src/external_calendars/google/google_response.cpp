/*
 * Turns a reply into its body text or an error, and derives the If-Match header of a write from
 * the event's stored JSON. The status is judged before the body is parsed, so an error reply need
 * not be JSON. The header is appended only after the snapshot, its id and its tag have passed, so
 * a failure leaves the header list as it was.
 */
#include "external_calendars/google/google_response.h"

#include <nlohmann/json.hpp>

#include "base/unicode_space.h"
#include "core/kdSockets/json_reader.h"
#include "core/kdSockets/outside_json.h"
#include "external_calendars/google/google_http.h"

namespace qim_app_shared::external_calendars::google {

qim::Result<std::string> google_check_response(const core::kd_sockets::HttpResponse& response) {
  if (response.status >= 200 && response.status <= 299) {
    core::kd_sockets::JsonReader reader(response.body);
    if (auto skipped = reader.skip_value(); !skipped || !reader.expect_end()) {
      return qim::fail("Google Calendar returned invalid data");
    }
    return response.body;
  }
  if (response.status == 401) return qim::fail("Google Calendar access expired; reconnect this account");
  return tl::unexpected(google_status_error(response));
}

qim::Result<void> apply_google_if_match(core::kd_sockets::HeaderList& headers, const ExternalEvent& event) {
  const auto snapshot = core::kd_sockets::parse_outside_json(event.source_json);
  if (snapshot.is_discarded()) {
    return qim::fail("Google event snapshot is unavailable. Reopen the event before changing it.");
  }
  const auto mismatch = [] {
    return qim::fail("Google event snapshot does not match this event. Reopen it before changing it.");
  };
  if (event.remote_id.empty() || !snapshot.is_object()) return mismatch();
  const auto id = snapshot.find("id");
  if (id == snapshot.end() || !id->is_string() || id->get<std::string>() != event.remote_id) return mismatch();
  const auto tag = snapshot.find("etag");
  // A missing tag and one of the wrong type both become empty and end in the "unavailable" error
  // below.
  const std::string etag = tag != snapshot.end() && tag->is_string() ? tag->get<std::string>() : std::string();
  const std::string_view trimmed = qim::trim_unicode_space(etag);
  // In HTTP, If-Match "*" matches whatever version exists, which would make the write
  // unconditional and overwrite newer changes. Trimming is for this test alone; the tag is sent as
  // stored.
  if (trimmed.empty() || trimmed == "*") {
    return qim::fail("Google event version is unavailable. Reopen the event before changing it.");
  }
  // Control characters cannot stand in a header value: a CR or LF would end the line early. Tab
  // (0x09) is let through.
  for (unsigned char c : etag) {
    if ((c <= 0x08) || (c >= 0x0A && c <= 0x1F) || c == 0x7F) {
      return qim::fail("Google event version is invalid. Reopen the event before changing it.");
    }
  }
  headers.emplace_back("If-Match", etag);
  return {};
}

}  // namespace qim_app_shared::external_calendars::google
