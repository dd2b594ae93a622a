/*
 * Saves an edited or new event to Google and then brings the cache into line with the answer.
 * start_external_event_save fixes the owner, store and insert id and launches save_external_event,
 * which chooses by edit scope between a series split and write_event's single insert or patch.
 * Single events end as a cached row, while series edits mark months for a new fetch. The insert id
 * ties retries together: a conflict on it leads to earlier_insert, which accepts the event Google
 * already holds if its fields match.
 */
#include <nlohmann/json.hpp>

#include "external_calendars/event_payload/google_event_body.h"
#include "external_calendars/external_writes.h"
#include "external_calendars/google/google_event_requests.h"
#include "external_calendars/google_series/series_coordinator.h"
#include "external_calendars/google/google_events.h"
#include "external_calendars/google/google_http.h"
#include "external_calendars/google/google_response.h"
#include "external_calendars/session.h"
#include "external_calendars/stored_event_writes.h"
#include "external_calendars/write_checks.h"
#include "oauth_loopback/pkce.h"

namespace qim_app_shared::external_calendars {
namespace {

namespace ks = core::kd_sockets;
using nlohmann::json;

constexpr const char* kSaveFailed = "Could not save Google Calendar event";

// An insert retried under the same id finds its own earlier insert: the
// event Google holds under it is the save's when its fields are the ones
// sent.
bool is_same_insert(const ExternalEvent& saved, const ExternalEvent& sent) {
  const auto* saved_timed = std::get_if<TimedTimes>(&saved.time);
  const auto* sent_timed = std::get_if<TimedTimes>(&sent.time);
  // Two timed events are compared by their instants alone, leaving out source_time_zone, which may
  // come back in another form. An event sent as 09:00 to 10:00 UTC with an empty zone still
  // matches one returned with zone "UTC". Otherwise the variants are compared whole, so an all-day
  // event never equals a timed one.
  const bool same_times = saved_timed && sent_timed ? saved_timed->start_utc == sent_timed->start_utc &&
                                                          saved_timed->end_utc == sent_timed->end_utc
                                                    : saved.time == sent.time;
  return same_times && saved.title == sent.title && saved.description == sent.description &&
         saved.location == sent.location;
}

qim::Result<ExternalEvent> read_saved(const ExternalCalendar& calendar, const std::string& body) {
  auto read = google::read_google_event(calendar.account, calendar.remote_id, body);
  if (!read) return tl::unexpected(read.error());
  // A successful read can hold something other than an event, such as a deletion, and that cannot
  // serve as the result of a save.
  auto* saved = std::get_if<ExternalEvent>(&*read);
  if (!saved) return qim::fail("Google returned no saved event");
  return std::move(*saved);
}

// The event Google holds under `id`, when it is this save's own insert.
qim::Result<ExternalEvent> earlier_insert(const ExternalCalendar& calendar, const google::GoogleAccess& access,
                                          const std::string& url, const ExternalEvent& event,
                                          const ks::HttpResponse& conflict) {
  auto reply = google::google_get(url, access.access_token, kSaveFailed);
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status >= 200 && reply->status <= 299) {
    auto body = google::google_check_response(*reply);
    if (!body) return tl::unexpected(body.error());
    auto saved = read_saved(calendar, *body);
    // A body that cannot be read as an event and an event with other fields are treated alike:
    // both fall through to the conflict error.
    if (saved && is_same_insert(*saved, event)) return saved;
  }
  // The caller gets the error of the original 409, not the outcome of this lookup, since the
  // insert is what failed.
  return tl::unexpected(google::google_status_error(conflict));
}

// Insert or patch; the saved event as Google answered it.
qim::Result<ExternalEvent> write_event(const ExternalCalendar& calendar, const google::GoogleAccess& access,
                                       const ExternalEvent& event, json body, const std::string& insert_id) {
  // An empty remote id means Google has not seen the event yet; this one flag picks the URL, the
  // method, the If-Match header and the id in the body.
  const bool insert = event.remote_id.empty();
  auto url = google::google_event_url(calendar.remote_id,
                                      insert ? std::nullopt : std::optional<std::string>(event.remote_id));
  if (!url) return tl::unexpected(url.error());
  ks::HttpExchange exchange;
  exchange.method = insert ? "POST" : "PATCH";
  exchange.url = *url;
  if (!insert) {
    // A patch carries If-Match so that Google refuses it with 412 when the event has changed since
    // it was cached. An insert has no earlier version to compare with.
    if (auto tagged = google::apply_google_if_match(exchange.headers, event); !tagged) {
      return tl::unexpected(tagged.error());
    }
  } else {
    // Naming the id ourselves is what makes a retry recognisable; with an id chosen by Google, a
    // repeated POST would create a second event.
    body["id"] = insert_id;
  }
  exchange.headers.emplace_back("Authorization", "Bearer " + access.access_token);
  exchange.headers.emplace_back("Content-Type", "application/json");
  exchange.body = body.dump();
  auto reply = google::google_send(std::move(exchange), kSaveFailed);
  if (!reply) return tl::unexpected(reply.error());
  if (reply->status == 412) {
    return qim::fail(
        "This Google event changed since the editor was opened. Reopen it to load the latest version before saving.");
  }
  // Suppose a first POST for "Lunch" reached Google but its reply was lost. The retry under the
  // same id gets 409, the lookup finds the same title, texts and times, and the save succeeds with
  // that event.
  if (insert && reply->status == 409) {
    auto own = google::google_event_url(calendar.remote_id, insert_id);
    if (!own) return tl::unexpected(own.error());
    return earlier_insert(calendar, access, *own, event, *reply);
  }
  auto checked = google::google_check_response(*reply);
  if (!checked) return tl::unexpected(checked.error());
  return read_saved(calendar, *checked);
}

}  // namespace

qim::Result<std::string> new_google_event_id() {
  // Hexadecimal digits are base32hex characters, which Google takes as ids.
  return oauth_loopback::random_uuid_hex(1, "Could not draw a random Google event id");
}

qim::Result<void> save_external_event(const std::string& owner, const std::string& calendar_id,
                                      const ExternalEvent& event, const ExternalCalendarStore& store,
                                      const std::string& insert_id) {
  // Checked here and again after the token is fetched, because the session can change while that
  // call runs.
  if (auto same = require_same_owner(owner); !same) return same;
  auto found = store.find_calendar(calendar_id);
  if (!found) return tl::unexpected(found.error());
  if (!*found) return qim::fail("External calendar is unavailable");
  const ExternalCalendar calendar = **found;
  if (!calendar.writable) return qim::fail("External calendar is read only");
  const EditScope scope = edit_scope(event);
  const bool series = scope == EditScope::All || scope == EditScope::Following;
  if (series) {
    // Occurrences in any cached month may change: they are fetched again.
    if (auto marked = record_pending_refresh(store, calendar_id, event); !marked) return marked;
  }
  if (calendar.source == ExternalCalendarSource::Device) return qim::fail("Device calendars are unavailable");
  auto access = google::google_access_token(calendar.account);
  if (!access) return tl::unexpected(access.error());
  if (auto same = require_same_owner(owner); !same) return same;

  if (scope == EditScope::Following) {
    // Raised before the split goes out, so the generation has moved even if the split ends in an
    // error.
    store.raise_change_generation();
    auto operation = google_series::GoogleSeriesCoordinator::save(owner, calendar.remote_id, *access, event,
                                                                  google_series::SplitKind::Edit);
    if (!operation) return tl::unexpected(google_series::plain_error(operation.error()));
    if (!operation->successor) return qim::fail("Google returned no successor");
    // The successor is the new series that starts at the split point. It is passed through the
    // same reader as any Google event, so its local id and times are formed the same way.
    auto read = google::read_google_event(calendar.account, calendar.remote_id, operation->successor->dump());
    if (!read) return tl::unexpected(read.error());
    const auto* successor = std::get_if<ExternalEvent>(&*read);
    if (!successor) return qim::fail("Google successor was deleted");
    // No row is written for the successor, as it is a series master; its occurrences reach the
    // cache through the later fetch.
    return record_pending_refresh(store, calendar_id, *successor);
  }

  auto body = event_payload::build_google_event_body(event);
  if (!body) return tl::unexpected(body.error());
  auto saved = write_event(calendar, *access, event, std::move(*body), insert_id);
  if (!saved) return tl::unexpected(saved.error());

  // The calendar was marked before the write with the event as sent; this marks it with the event
  // as Google returned it, whose times may differ.
  if (series) return record_pending_refresh(store, calendar_id, *saved);
  // The saved event can come back under another local id. The old row is then dropped before the
  // new one is stored, or the event would appear twice. A new event has an empty id and nothing to
  // drop.
  if (!event.id.empty() && event.id != saved->id) {
    if (auto removed = store.delete_event(event.id); !removed) return removed;
  }
  return upsert_event_row(store, *saved);
}

qim::Result<void> start_external_event_save(const ExternalEditorContext& context, const std::string& calendar_id,
                                            ExternalEvent event, std::string insert_id) {
  auto owner = external_calendar_session();
  if (!owner) return tl::unexpected(owner.error());
  auto store = ExternalCalendarStore::open(*context.stores);
  if (!store) return tl::unexpected(store.error());
  // An id drawn here is not handed back to the caller, so a later call with an empty `insert_id`
  // draws a different one and counts as a separate insert.
  if (insert_id.empty()) {
    auto drawn = new_google_event_id();
    if (!drawn) return tl::unexpected(drawn.error());
    insert_id = std::move(*drawn);
  }
  return client_task::launch_task(
      context.save_slot, "Saving external calendar event...",
      [owner = *owner, calendar_id, event = std::move(event), store = *store,
       insert_id = std::move(insert_id)]() -> client_task::TaskResult<bool> {
        auto saved = save_external_event(owner, calendar_id, event, store, insert_id);
        if (!saved) return tl::unexpected(saved.error().message);
        return true;
      });
}

}  // namespace qim_app_shared::external_calendars
