/*
 * Changes cached events and the pending windows of their calendars. Each write takes the store's
 * connection, runs its statements and raises the change counter before the lock is released, so
 * whoever takes the lock next sees the new rows and the new count together. Early returns on
 * failure leave the counter as it was.
 */
#include "external_calendars/stored_event_writes.h"

#include "external_calendars/refresh_window.h"
#include "external_calendars/stored_events.h"

namespace qim_app_shared::external_calendars {
namespace {

// The row arrives as one JSON object in ?1, so names, not positions, link fields to columns.
// json_extract turns a JSON true into 1 and a null into NULL, which suits all_day and the date
// columns an event doesn't use. WHERE true is the usual SQLite form for an upsert fed by a SELECT,
// where ON could be read as part of a join.
constexpr const char* kUpsertRow = R"(INSERT INTO events (id, calendar_id, remote_id, title, description, location,
    all_day, start_date, end_date_exclusive, start_utc, end_utc, source_time_zone, source_json)
  SELECT json_extract(?1, '$.id'), json_extract(?1, '$.calendar_id'), json_extract(?1, '$.remote_id'),
    json_extract(?1, '$.title'), json_extract(?1, '$.description'), json_extract(?1, '$.location'),
    json_extract(?1, '$.all_day'), json_extract(?1, '$.start_date'), json_extract(?1, '$.end_date_exclusive'),
    json_extract(?1, '$.start_utc'), json_extract(?1, '$.end_utc'), json_extract(?1, '$.source_time_zone'),
    json_extract(?1, '$.source_json')
  WHERE true
  ON CONFLICT(id) DO UPDATE SET title=excluded.title, description=excluded.description,
    location=excluded.location, all_day=excluded.all_day, start_date=excluded.start_date,
    end_date_exclusive=excluded.end_date_exclusive, start_utc=excluded.start_utc, end_utc=excluded.end_utc,
    source_time_zone=excluded.source_time_zone, source_json=excluded.source_json)";

// The UTC day an event starts on: its date, or the date of its instant.
Date start_day(const ExternalEvent& event) {
  if (const auto* all_day = std::get_if<AllDayTimes>(&event.time)) return all_day->start_date;
  // Floor, not a truncating cast, so times before 1970 keep their day: 1969-12-31 23:00 UTC stays
  // on the 31st.
  return Date{std::chrono::floor<std::chrono::days>(std::get<TimedTimes>(event.time).start_utc)};
}

}  // namespace

qim::Result<void> ExternalCalendarStore::delete_event(std::string_view id) const {
  auto db = connection();
  if (auto r = run_statement(*db, "DELETE FROM events WHERE id = ?1", {std::string(id)}); !r) return r;
  // Also raised when no row had this id.
  raise_change_generation();
  return {};
}

qim::Result<void> upsert_event_row(const ExternalCalendarStore& store, const ExternalEvent& event) {
  // Conversion and serializing come before the lock, so others wait only for the statement itself.
  auto row = external_event_row_from_event(event);
  if (!row) return tl::unexpected(row.error());
  std::string json;
  row->serialize(json);
  auto db = store.connection();
  if (auto r = run_statement(*db, kUpsertRow, {json}); !r) return r;
  store.raise_change_generation();
  return {};
}

qim::Result<void> record_pending_refresh(const ExternalCalendarStore& store, std::string_view calendar_id,
                                         const std::optional<ExternalEvent>& event) {
  // Locked from the read of the stored windows to their update; a writer in between would have its
  // windows overwritten. The UPDATE is the only write, so a failure before it leaves the stored
  // windows unchanged.
  auto db = store.connection();
  auto select = db->prepare("SELECT pending_refresh_json FROM calendars WHERE id=?1");
  if (!select) return tl::unexpected(select.error());
  if (auto r = select->bind_text(1, calendar_id); !r) return r;
  auto found = select->step();
  if (!found) return tl::unexpected(found.error());
  if (!*found) return qim::fail("Query returned no rows");
  auto stored = read_text_column(*select, 0);
  if (!stored) return tl::unexpected(stored.error());
  auto windows = refresh_windows_from_json(*stored);
  if (!windows) return tl::unexpected(windows.error());

  // Events on 2024-02-10 and 2024-03-05 add two month windows, which the merge below joins to
  // 2024-01-30..2024-04-03. Many events in one month add equal windows, which fall together there.
  auto days = db->prepare(
      "SELECT CASE WHEN all_day=1 THEN start_date ELSE substr(start_utc,1,10) END FROM events WHERE calendar_id=?1");
  if (!days) return tl::unexpected(days.error());
  if (auto r = days->bind_text(1, calendar_id); !r) return r;
  while (true) {
    auto more = days->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) break;
    auto text = read_text_column(*days, 0);
    if (!text) return tl::unexpected(text.error());
    auto day = parse_date_text(*text);
    if (!day) return qim::fail("Invalid external all day date");
    auto window = month_refresh_window(*day);
    if (!window) return tl::unexpected(window.error());
    windows->push_back(*window);
  }
  // The given event may lie in a month with no cached event, so its window is added separately.
  if (event) {
    if (event->calendar_id != calendar_id) return qim::fail("Refresh event belongs to a different calendar");
    auto window = month_refresh_window(start_day(*event));
    if (!window) return tl::unexpected(window.error());
    windows->push_back(*window);
  }
  // Checks the windows read from the database as well: a stored one without start before end fails
  // here, and nothing is written.
  auto merged = merge_refresh_windows(std::move(*windows));
  if (!merged) return tl::unexpected(merged.error());
  if (auto r = run_statement(*db, "UPDATE calendars SET pending_refresh_json=?2 WHERE id=?1",
                             {std::string(calendar_id), refresh_windows_to_json(*merged)});
      !r) {
    return r;
  }
  store.raise_change_generation();
  return {};
}

}  // namespace qim_app_shared::external_calendars
