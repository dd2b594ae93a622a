/*
 * Checks a replacement request, turns its events and calendar metadata into JSON documents, and
 * applies them with set-based SQL that unpacks those documents through json_each. Validation, JSON
 * building and, in compare mode, the reads of the stored state come before the connection is taken
 * for writing; the generation check and the transaction follow while it is held. The keys
 * metadata_json writes must match the paths in the metadata update. A successful write ends by
 * raising the store's change generation.
 */
#include "external_calendars/sync/window_replacement.h"

#include "base/unicode_space.h"
#include "core/kdSockets/json_writer.h"
#include "external_calendars/local_id.h"
#include "external_calendars/stored_events.h"

namespace qim_app_shared::external_calendars {
namespace {

using core::kd_sockets::append_json_string;

// The whole batch is bound as one JSON array. SQLite needs the WHERE true: without it, the parser
// would take ON CONFLICT after the FROM clause for a join condition. The conflict branch matters
// for an event that moved into the window, because its old row lies outside the deleted range and
// still holds the same id.
constexpr const char* kUpsert =
    "INSERT INTO events (id, calendar_id, remote_id, title, description, location,\n"
    "all_day, start_date, end_date_exclusive, start_utc, end_utc, source_time_zone, source_json)\n"
    "SELECT json_extract(value, '$.id'), json_extract(value, '$.calendar_id'),\n"
    "json_extract(value, '$.remote_id'), json_extract(value, '$.title'),\n"
    "json_extract(value, '$.description'), json_extract(value, '$.location'),\n"
    "json_extract(value, '$.all_day'), json_extract(value, '$.start_date'),\n"
    "json_extract(value, '$.end_date_exclusive'), json_extract(value, '$.start_utc'),\n"
    "json_extract(value, '$.end_utc'), json_extract(value, '$.source_time_zone'),\n"
    "json_extract(value, '$.source_json') FROM json_each(?1) WHERE true\n"
    "ON CONFLICT(id) DO UPDATE SET calendar_id=excluded.calendar_id,remote_id=excluded.remote_id,\n"
    "title=excluded.title,description=excluded.description,location=excluded.location,all_day=excluded.all_day,\n"
    "start_date=excluded.start_date,end_date_exclusive=excluded.end_date_exclusive,\n"
    "start_utc=excluded.start_utc,end_utc=excluded.end_utc,source_time_zone=excluded.source_time_zone,"
    "source_json=excluded.source_json";

// Overlap test on half-open ranges; ?2 and ?4 are the window's end, ?3 and ?5 its start. For a
// window from 1 March to 1 April, an all-day event from 28 February to 1 March stays, because its
// exclusive end is not after 1 March, while one ending on 2 March goes. The bounds are bound as
// text, so stored values must sort in time order in the same format.
constexpr const char* kWindowDelete =
    "DELETE FROM events WHERE calendar_id IN (SELECT value FROM json_each(?1)) AND\n"
    "((all_day = 1 AND start_date < ?2 AND end_date_exclusive > ?3)\n"
    "OR (all_day = 0 AND start_utc < ?4 AND end_utc > ?5))";

// Updates but does not insert: a row whose id, kind, account or remote id matches no stored
// calendar is skipped without an error.
constexpr const char* kMetadataUpdate =
    "UPDATE calendars SET name=json_extract(metadata.value, '$.name'),\n"
    "color_hex=json_extract(metadata.value, '$.color_hex'),\n"
    "writable=json_extract(metadata.value, '$.writable')\n"
    "FROM json_each(?1) AS metadata\n"
    "WHERE calendars.id=json_extract(metadata.value, '$.id')\n"
    "AND calendars.kind='google'\n"
    "AND calendars.account=json_extract(metadata.value, '$.account')\n"
    "AND calendars.remote_id=json_extract(metadata.value, '$.remote_id')";

std::string metadata_json(const std::vector<ExternalCalendar>& rows) {
  std::string out = "[";
  for (const auto& row : rows) {
    if (out.size() > 1) out += ',';
    out += "{\"id\":";
    append_json_string(out, row.id);
    out += ",\"account\":";
    append_json_string(out, row.account);
    out += ",\"remote_id\":";
    append_json_string(out, row.remote_id);
    out += ",\"name\":";
    append_json_string(out, row.name);
    out += ",\"color_hex\":";
    append_json_string(out, row.color_hex);
    out += row.writable ? ",\"writable\":true}" : ",\"writable\":false}";
  }
  return out + "]";
}

// Looks only from stored to new, so the caller must compare counts as well: with a stored and both
// a and b fetched, this alone returns true.
bool window_events_unchanged(const std::vector<const ExternalEvent*>& kept,
                             const std::unordered_map<std::string, const ExternalEvent*>& new_by_id) {
  for (const auto* stored : kept) {
    const auto found = new_by_id.find(stored->id);
    if (found == new_by_id.end() || !(*found->second == *stored)) return false;
  }
  return true;
}

bool calendar_metadata_unchanged(const std::vector<ExternalCalendar>& metadata,
                                 const std::unordered_map<std::string, ExternalCalendar>& stored) {
  for (const auto& row : metadata) {
    const auto found = stored.find(row.id);
    if (found == stored.end() || !(found->second == row)) return false;
  }
  return true;
}

}  // namespace

// The pointers refer into the given vector, which must outlive the index and not be resized
// meanwhile.
std::unordered_map<std::string, const ExternalEvent*> index_events_by_id(const std::vector<ExternalEvent>& events) {
  std::unordered_map<std::string, const ExternalEvent*> index;
  index.reserve(events.size());
  for (const auto& event : events) index[event.id] = &event;
  return index;
}

qim::Result<void> upsert_event_rows(SqliteConnection& db, const std::string& rows_json) {
  return run_statement(db, kUpsert, {rows_json});
}

qim::Result<void> check_metadata_identity(const ExternalCalendar& row) {
  if (!is_external_id(row.id) || row.remote_id.empty() || qim::trim_unicode_space(row.name).empty()) {
    return qim::fail("External calendar has invalid identity or name");
  }
  return {};
}

qim::Result<bool> replace_external_window(const ExternalCalendarStore& store, const WindowReplacement& r) {
  if (!(r.window_start < r.window_end) || !(r.start_utc < r.end_utc)) {
    return qim::fail("External calendar window has invalid bounds");
  }
  const std::unordered_set<std::string> ids(r.calendar_ids.begin(), r.calendar_ids.end());
  // A repeated id shrinks the set: two equal ids leave one entry against a list of two.
  if (ids.size() < r.calendar_ids.size()) return qim::fail("External calendar replacement has invalid IDs");
  for (const auto& id : r.calendar_ids) {
    if (!is_external_id(id)) return qim::fail("External calendar replacement has invalid IDs");
  }
  if (r.calendar_ids.empty()) return true;

  std::vector<ExternalEventRow> rows;
  rows.reserve(r.events.size());
  for (const auto& event : r.events) {
    // The delete covers only the listed calendars, so an event of another one would be written
    // without its window having been cleared.
    if (!ids.contains(event.calendar_id) || !is_external_id(event.id)) {
      return qim::fail("External event belongs to a different calendar");
    }
    auto row = external_event_row_from_event(event);
    if (!row) return tl::unexpected(row.error());
    rows.push_back(std::move(*row));
  }
  const std::string rows_json = event_rows_json(rows);
  std::string ids_json;
  core::kd_sockets::append_json_string_list(ids_json, r.calendar_ids);
  for (const auto& row : r.metadata) {
    if (auto checked = check_metadata_identity(row); !checked) return tl::unexpected(checked.error());
    if (!ids.contains(row.id) || row.source != ExternalCalendarSource::Google) {
      return qim::fail("External calendar metadata belongs to a different source");
    }
  }
  const std::string metadata_document = metadata_json(r.metadata);

  bool unchanged = false;
  if (r.compare == CompareMode::On) {
    auto stored = list_events(store, ExternalEventWindow{r.window_start, r.window_end, r.start_utc, r.end_utc});
    if (!stored) return tl::unexpected(stored.error());
    const auto new_by_id = index_events_by_id(r.events);
    std::vector<const ExternalEvent*> kept;
    for (const auto& event : *stored) {
      if (ids.contains(event.calendar_id)) kept.push_back(&event);
    }
    // Equal counts close the gap left by the one-way check, and comparing with the index size
    // catches repeated event ids, which collapse to one entry there.
    const bool events_same = r.events.size() == new_by_id.size() && r.events.size() == kept.size() &&
                             window_events_unchanged(kept, new_by_id);
    auto calendars = store.list_calendars();
    if (!calendars) return tl::unexpected(calendars.error());
    std::unordered_map<std::string, ExternalCalendar> by_id;
    for (auto& calendar : *calendars) by_id.emplace(calendar.id, std::move(calendar));
    unchanged = events_same && calendar_metadata_unchanged(r.metadata, by_id);
  }

  auto db = store.connection();
  if (r.compare == CompareMode::On) {
    // Tested before the unchanged result is used, because a store that moved on makes that
    // comparison stale.
    if (store.change_generation() != r.expected_generation) return false;
    if (unchanged) return true;
  }
  // Running the steps in a lambda gives each failure, a failed COMMIT included, one exit to the
  // rollback below.
  const auto written = [&]() -> qim::Result<void> {
    if (auto b = db->exec("BEGIN DEFERRED"); !b) return b;
    if (!r.metadata.empty()) {
      if (auto m = run_statement(*db, kMetadataUpdate, {metadata_document}); !m) return m;
    }
    // Must precede the upsert, or it would delete the rows just written.
    if (auto d = run_statement(*db, kWindowDelete,
                               {ids_json, date_text(r.window_end), date_text(r.window_start),
                                utc_to_rfc3339(r.end_utc), utc_to_rfc3339(r.start_utc)});
        !d) {
      return d;
    }
    if (auto u = upsert_event_rows(*db, rows_json); !u) return u;
    return db->exec("COMMIT");
  }();
  if (!written) {
    db->rollback_quietly();
    return tl::unexpected(written.error());
  }
  // Raised only after the commit, so a rolled-back attempt does not count as a change.
  store.raise_change_generation();
  return true;
}

}  // namespace qim_app_shared::external_calendars
