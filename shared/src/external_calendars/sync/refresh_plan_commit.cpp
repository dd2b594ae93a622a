/*
 * Deletes the cached events of the visible and marked windows, inserts the fetched ones, updates
 * calendar details and clears the marks in a single transaction. Input is checked and turned into
 * JSON arrays first, so a bad event or calendar is refused before the transaction begins. Each
 * statement takes one array as its one parameter, whatever the number of calendars. A failed step
 * rolls back all of them, and the change generation is raised only after the commit.
 */
#include "external_calendars/sync/refresh_plan_commit.h"

#include <unordered_set>

#include "core/kdSockets/json_writer.h"
#include "external_calendars/stored_events.h"
#include "external_calendars/sync/window_replacement.h"

namespace qim_app_shared::external_calendars {
namespace {

using core::kd_sockets::append_json_string;

// An event goes when it overlaps any window of its own calendar. The bounds are compared as text,
// so stored values and date_text or utc_to_rfc3339 output must share one layout.
constexpr const char* kPlanDelete =
    "DELETE FROM events WHERE EXISTS (SELECT 1 FROM json_each(?1) AS window\n"
    "WHERE events.calendar_id=json_extract(window.value,'$.id') AND\n"
    "((events.all_day=1 AND events.start_date<json_extract(window.value,'$.end') AND "
    "events.end_date_exclusive>json_extract(window.value,'$.start')) OR\n"
    "(events.all_day=0 AND events.start_utc<json_extract(window.value,'$.end_utc') AND "
    "events.end_utc>json_extract(window.value,'$.start_utc'))))";

constexpr const char* kMetadataUpdate =
    "UPDATE calendars SET name=json_extract(metadata.value,'$.name'),\n"
    "color_hex=json_extract(metadata.value,'$.color'),writable=json_extract(metadata.value,'$.writable')\n"
    "FROM json_each(?1) AS metadata WHERE calendars.id=json_extract(metadata.value,'$.id')";

constexpr const char* kPendingReset =
    "UPDATE calendars SET pending_refresh_json='[]' WHERE id IN (SELECT value FROM json_each(?1))";

void append_window_object(std::string& out, const std::string& id, const Date& start, const Date& end,
                          UtcTime start_utc, UtcTime end_utc) {
  // The caller starts out with "[", so a length of 1 means no object has been added and no comma
  // is due.
  if (out.size() > 1) out += ',';
  out += "{\"id\":";
  append_json_string(out, id);
  out += ",\"start\":\"" + date_text(start) + "\",\"end\":\"" + date_text(end) + "\",\"start_utc\":\"" +
         utc_to_rfc3339(start_utc) + "\",\"end_utc\":\"" + utc_to_rfc3339(end_utc) + "\"}";
}

}  // namespace

qim::Result<void> commit_refresh_plan(const ExternalCalendarStore& store, const RefreshPlanCommit& c) {
  std::unordered_set<std::string> ids;
  for (const auto& calendar : c.calendars) ids.insert(calendar.id);
  for (const auto& [id, windows] : c.plan) {
    if (!ids.contains(id)) return qim::fail("Refresh calendar selection changed");
  }
  std::string windows_json = "[";
  // Each calendar gives its visible window plus one object per marked window: two marks make three
  // objects. Marked windows use UTC midnights, the same bounds sync_external_calendars fetches
  // them with. If the two differed, events could be deleted without having been read again.
  for (const auto& calendar : c.calendars) {
    append_window_object(windows_json, calendar.id, c.window_start, c.window_end, c.start_utc, c.end_utc);
    for (const auto& [id, windows] : c.plan) {
      if (id != calendar.id) continue;
      for (const auto& w : windows) {
        append_window_object(windows_json, id, w.start, w.end, date_midnight_utc(w.start), date_midnight_utc(w.end));
      }
    }
  }
  windows_json += ']';
  // An event of a calendar outside the list would be inserted without its old window having been
  // cleared.
  for (const auto& event : c.events) {
    if (!ids.contains(event.calendar_id)) return qim::fail("Refreshed event belongs to another calendar");
  }
  const auto index = index_events_by_id(c.events);
  std::vector<ExternalEventRow> rows;
  rows.reserve(index.size());
  for (const auto& [id, event] : index) {
    auto row = external_event_row_from_event(*event);
    if (!row) return tl::unexpected(row.error());
    rows.push_back(std::move(*row));
  }
  const std::string rows_json = event_rows_json(rows);
  std::vector<std::string> plan_ids;
  for (const auto& entry : c.plan) plan_ids.push_back(entry.first);
  std::string plan_ids_json;
  core::kd_sockets::append_json_string_list(plan_ids_json, plan_ids);
  std::string metadata_json = "[";
  for (const auto& row : c.metadata) {
    if (auto checked = check_metadata_identity(row); !checked) return tl::unexpected(checked.error());
    if (!ids.contains(row.id)) return qim::fail("Calendar metadata is outside refresh plan");
    if (metadata_json.size() > 1) metadata_json += ',';
    metadata_json += "{\"id\":";
    append_json_string(metadata_json, row.id);
    metadata_json += ",\"name\":";
    append_json_string(metadata_json, row.name);
    metadata_json += ",\"color\":";
    append_json_string(metadata_json, row.color_hex);
    metadata_json += row.writable ? ",\"writable\":true}" : ",\"writable\":false}";
  }
  metadata_json += ']';

  auto db = store.connection();
  // Compared just before the transaction, after the slow work of fetching and building JSON is
  // over.
  if (store.change_generation() != c.expected_generation) {
    return qim::fail("External calendars changed during sync; retrying shortly");
  }
  const auto written = [&]() -> qim::Result<void> {
    if (auto b = db->exec("BEGIN DEFERRED"); !b) return b;
    // The delete has to run before the upsert, or it would remove the events just written.
    if (auto d = run_statement(*db, kPlanDelete, {windows_json}); !d) return d;
    if (auto u = upsert_event_rows(*db, rows_json); !u) return u;
    if (auto m = run_statement(*db, kMetadataUpdate, {metadata_json}); !m) return m;
    // In the same transaction as the events, so a mark is never cleared unless its window was
    // replaced.
    if (auto p = run_statement(*db, kPendingReset, {plan_ids_json}); !p) return p;
    return db->exec("COMMIT");
  }();
  if (!written) {
    db->rollback_quietly();
    return tl::unexpected(written.error());
  }
  // Raised on success alone. Another run that noted the older value is then refused at its own
  // write.
  store.raise_change_generation();
  return {};
}

}  // namespace qim_app_shared::external_calendars
