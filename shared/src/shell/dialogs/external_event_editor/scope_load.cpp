/*
 * Fetches the event an editor is to open on, step by step: access token, the occurrence, then for
 * a series scope its master. Each step returns its own error and ends the load. Because the
 * requests take time, the signed-in owner is compared again before fetched data is handed back or
 * built upon, so a load begun for one user does not deliver to another.
 */
#include "shell/dialogs/external_event_editor/scope_load.h"

#include <nlohmann/json.hpp>

#include "core/kdSockets/outside_json.h"
#include "external_calendars/google/google_event_requests.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_response.h"
#include "external_calendars/google_series/occurrence_snapshot.h"
#include "external_calendars/session.h"
#include "external_calendars/write_checks.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {

namespace ec = external_calendars;
namespace google = external_calendars::google;
using nlohmann::json;

namespace {

constexpr const char* kDeleted = "This Google event was deleted; refresh the calendar";

// Differs from require_same_owner() in that the caller supplies the message for a changed owner; a
// failure to read the session keeps its own error.
qim::Result<void> same_owner(const std::string& owner, const char* changed) {
  auto now = ec::external_calendar_session();
  if (!now) return tl::unexpected(now.error());
  if (*now != owner) return qim::fail(changed);
  return {};
}

// Refuses only text that does not parse. Valid JSON such as [] passes, so callers still have to
// test for an object.
qim::Result<json> parse_source(const ExternalEvent& event) {
  json document = core::kd_sockets::parse_outside_json(event.source_json);
  if (document.is_discarded()) return qim::fail("Google event JSON is invalid");
  return document;
}

// Finds the master through the occurrence's "recurringEventId". For the All scope the occurrence
// is the stored copy; for Following it has just been read from Google.
qim::Result<ExternalEvent> load_series(const LoadRequest& request, const google::GoogleAccess& access,
                                       const ExternalEvent& current) {
  auto document = parse_source(current);
  if (!document) return tl::unexpected(document.error());
  // end() merely gives the iterator a value when there is no object; the condition below tests
  // is_object() first, so it is never dereferenced.
  const auto series = document->is_object() ? document->find("recurringEventId") : document->end();
  if (!document->is_object() || series == document->end() || !series->is_string() ||
      series->get_ref<const std::string&>().empty()) {
    return qim::fail("Google series identity is missing");
  }
  auto master = google_get_event(access, request.calendar_remote_id, series->get<std::string>());
  if (!master) return tl::unexpected(master.error());
  // Checked after the request, since the user may have changed while it ran.
  if (auto same = same_owner(request.owner, "Account changed while loading the series"); !same) {
    return tl::unexpected(same.error());
  }
  auto master_json = parse_source(*master);
  if (!master_json) return tl::unexpected(master_json.error());
  // The series may have been turned into a single event since the copy was stored, which shows as
  // a missing or empty recurrence list.
  const auto recurrence = master_json->is_object() ? master_json->find("recurrence") : master_json->end();
  if (!master_json->is_object() || recurrence == master_json->end() || !recurrence->is_array() ||
      recurrence->empty()) {
    return qim::fail("The selected series is no longer recurring; refresh the calendar");
  }
  (*master_json)["tavik_edit_scope"] = "all";
  // Written before the scopes part, so the master passed to the snapshot carries the marker as
  // well.
  master->source_json = master_json->dump();
  if (request.scope == ExternalEditScope::All) return master;
  return ec::google_series::snapshot_google_occurrence(std::move(*master), current);
}

}  // namespace

// Reads one event and accepts it only if the reply names the id that was asked for.
qim::Result<ExternalEvent> google_get_event(const google::GoogleAccess& access, const std::string& calendar,
                                            const std::string& event_id) {
  auto url = google::google_event_url(calendar, event_id);
  if (!url) return tl::unexpected(url.error());
  auto reply = google::google_get(*url, access.access_token, "Could not load the Google Calendar event");
  if (!reply) return tl::unexpected(reply.error());
  // Google answers a read of a deleted event with 410 Gone or with the
  // event marked cancelled; both mean the same to the editor.
  if (reply->status == 410) return qim::fail(kDeleted);
  auto body = google::google_check_response(*reply);
  if (!body) return tl::unexpected(body.error());
  // This parse serves the id check alone; the event itself is read from the body text further
  // down.
  const json value = core::kd_sockets::parse_outside_json(*body);
  const auto id = value.is_object() ? value.find("id") : value.end();
  if (!value.is_object() || id == value.end() || !id->is_string() || id->get_ref<const std::string&>() != event_id) {
    return qim::fail("Google returned a different event");
  }
  auto read = google::read_google_event(access.account, calendar, *body);
  if (!read) return tl::unexpected(read.error());
  // The read can succeed with something other than an event, and that outcome is reported as a
  // deletion.
  auto* event = std::get_if<ExternalEvent>(&*read);
  if (!event) return qim::fail(kDeleted);
  return std::move(*event);
}

qim::Result<ExternalEvent> load_editor_event(const LoadRequest& request) {
  ExternalEvent current = request.event;
  // Device calendars stop here, before a token is asked for or a request made.
  if (request.device) return qim::fail("Device calendars are unavailable");
  auto access = google::google_access_token(request.account);
  if (!access) return tl::unexpected(access.error());
  if (auto same = ec::require_same_owner(request.owner); !same) return tl::unexpected(same.error());
  // All needs nothing from the occurrence but its series id, so the stored copy will do and one
  // request is saved. The other scopes hand on the occurrence's contents, which must be current.
  if (request.scope != ExternalEditScope::All) {
    auto read = google_get_event(*access, request.calendar_remote_id, current.remote_id);
    if (!read) return tl::unexpected(read.error());
    current = std::move(*read);
  }
  if (request.scope == ExternalEditScope::This) {
    if (auto same = ec::require_same_owner(request.owner); !same) return tl::unexpected(same.error());
    return current;
  }
  return load_series(request, *access, current);
}

}  // namespace qim_app_shared::shell::dialogs::external_event_editor
