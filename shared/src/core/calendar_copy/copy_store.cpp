/*
 * Saves the outcome of a calendar load into SQLite tables and reads the whole copy back. A save
 * opens the file, takes the write lock and lets write_all replace the calendars, clear the loaded
 * windows, insert their events and trim, in that order; then it commits or rolls back. Loading
 * runs one query per table and stops at the first failure. Rows are stored as encoded blobs, with
 * the ids and days that the SQL filters on repeated in columns of their own.
 */
#include "core/calendar_copy/copy_store.h"

#include <cstdlib>
#include <system_error>

#include "core/account_store/private_store.h"
#include "core/calendar_copy/copy_file/copy_sql.h"

namespace qim_app_shared::core::calendar_copy {
namespace {

using account_store::SqliteConnection;
using account_store::SqliteStatement;

// The three-part key of loaded_window lets one calendar have several windows, overlapping ones
// too. The index serves the lookups by calendar and days that each saved window makes.
const char* const kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL,value BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS calendar (position INTEGER PRIMARY KEY NOT NULL,row BLOB NOT NULL);"
    "CREATE TABLE IF NOT EXISTS loaded_window (calendar_id TEXT NOT NULL,first_day INTEGER NOT NULL,"
    "last_day INTEGER NOT NULL,PRIMARY KEY(calendar_id,first_day,last_day));"
    "CREATE TABLE IF NOT EXISTS event (id TEXT PRIMARY KEY NOT NULL,calendar_id TEXT NOT NULL,"
    "first_day INTEGER NOT NULL,last_day INTEGER NOT NULL,row BLOB NOT NULL);"
    "CREATE INDEX IF NOT EXISTS event_days ON event(calendar_id,first_day,last_day);";

qim::Result<SqliteConnection> open_copy(const std::filesystem::path& path) { return open_copy_file(path, kSchema); }

// The kept spans as a SQL condition on first_day and last_day.
std::string kept_condition(const std::vector<KeptSpan>& keep) {
  // Starts from a false term, so an empty `keep` gives (0) and the trim then drops every event and
  // window. The span 100 to 199 keeps an event on days 90 to 100, which touches it, but not one on
  // 200 to 210.
  std::string out = "(0";
  for (const auto& k : keep) {
    out += " OR (last_day>=" + std::to_string(k.first_day) + " AND first_day<=" + std::to_string(k.last_day) + ")";
  }
  return out + ")";
}

// Has to run inside the caller's transaction: it returns at the first failure and leaves the
// earlier changes for the caller to roll back.
qim::Result<void> write_all(SqliteConnection& db, const CalendarCopy& loaded, const std::vector<KeptSpan>& keep) {
  const char* const kMeta = "INSERT OR REPLACE INTO meta(key,value) VALUES(?1,?2)";
  if (auto ok = run_statement(db, kMeta, {std::string_view("zone"), Blob{loaded.zone_name}}); !ok) return ok;
  const std::string saved_at = std::to_string(loaded.saved_at_ms);
  if (auto ok = run_statement(db, kMeta, {std::string_view("saved_at"), Blob{saved_at}}); !ok) return ok;
  // An empty list means the load brought no calendars, not that none exist, so the stored ones
  // stay.
  if (!loaded.calendars.empty()) {
    // The temporary table belongs to this connection and holds the ids of this load; it lets the
    // deletes below compare against any number of calendars.
    if (auto ok = db.exec("DELETE FROM calendar;CREATE TEMP TABLE IF NOT EXISTS listed (id TEXT PRIMARY KEY);"
                          "DELETE FROM listed;");
        !ok) {
      return ok;
    }
    std::int64_t position = 0;
    for (const auto& row : loaded.calendars) {
      // The position, counted from 0, keeps the order of the list; loading sorts by it.
      const std::string bytes = encode_columns(row);
      if (auto ok = run_statement(db, "INSERT INTO calendar(position,row) VALUES(?1,?2)", {position++, Blob{bytes}}); !ok) {
        return ok;
      }
      // The first column is the calendar's id. A row without columns is still stored but protects
      // no events below, and a repeated id is ignored.
      if (!row.empty()) {
        if (auto ok = run_statement(db, "INSERT OR IGNORE INTO listed(id) VALUES(?1)", {std::string_view(row[0])}); !ok) {
          return ok;
        }
      }
    }
    if (auto ok = db.exec("DELETE FROM event WHERE calendar_id NOT IN (SELECT id FROM listed);"
                          "DELETE FROM loaded_window WHERE calendar_id NOT IN (SELECT id FROM listed);");
        !ok) {
      return ok;
    }
  }
  for (const auto& w : loaded.windows) {
    const std::string_view id = w.calendar_id;
    // Clears every event that overlaps the window, before the load's events are inserted; done
    // later, it would delete those too. For days 95 to 130 an event on 101 goes and one on 140
    // stays, while one on 90 to 96 goes as well and returns only if the load brought it.
    if (auto ok = run_statement(db, "DELETE FROM event WHERE calendar_id=?1 AND last_day>=?2 AND first_day<=?3",
                      {id, std::int64_t(w.first_day), std::int64_t(w.last_day)});
        !ok) {
      return ok;
    }
    // Windows are not merged: after loads of 100 to 130 and 95 to 130 both rows exist.
    if (auto ok = run_statement(db, "INSERT OR REPLACE INTO loaded_window(calendar_id,first_day,last_day) VALUES(?1,?2,?3)",
                      {id, std::int64_t(w.first_day), std::int64_t(w.last_day)});
        !ok) {
      return ok;
    }
  }
  for (const auto& e : loaded.events) {
    // The id and the calendar id come from the first two columns; an event without them is
    // skipped, and the save goes on.
    if (e.columns.size() < 2 || e.columns[0].empty()) continue;
    const std::string bytes = encode_columns(e.columns);
    // The id alone is the key, so an event that moved to another day or calendar replaces its old
    // row.
    if (auto ok = run_statement(
            db, "INSERT OR REPLACE INTO event(id,calendar_id,first_day,last_day,row) VALUES(?1,?2,?3,?4,?5)",
            {std::string_view(e.columns[0]), std::string_view(e.columns[1]), std::int64_t(e.first_day),
             std::int64_t(e.last_day), Blob{bytes}});
        !ok) {
      return ok;
    }
  }
  // The trim comes last, so it also removes rows this load has just written outside the kept
  // spans.
  const std::string kept = kept_condition(keep);
  return db.exec("DELETE FROM event WHERE NOT " + kept + ";DELETE FROM loaded_window WHERE NOT " + kept + ";");
}

}  // namespace

qim::Result<void> save_calendar_copy(const std::filesystem::path& path, const CalendarCopy& loaded,
                                     const std::vector<KeptSpan>& keep) {
  auto db = open_copy(path);
  if (!db) return tl::unexpected(db.error());
  if (auto ok = db->exec("BEGIN IMMEDIATE"); !ok) return ok;
  if (auto ok = write_all(*db, loaded, keep); !ok) {
    db->rollback_quietly();
    return ok;
  }
  if (auto ok = db->exec("COMMIT"); !ok) {
    db->rollback_quietly();
    return ok;
  }
  return {};
}

qim::Result<std::optional<CalendarCopy>> load_calendar_copy(const std::filesystem::path& path) {
  auto opened = open_existing_copy_file(path, kSchema);
  if (!opened) return tl::unexpected(opened.error());
  if (!*opened) return std::nullopt;
  SqliteConnection* db = &**opened;
  CalendarCopy copy;
  // Runs a query and hands each row to `take`, stopping at the first failure of either.
  auto each = [&](std::string_view sql, auto take) -> qim::Result<void> {
    auto stmt = db->prepare(sql);
    if (!stmt) return tl::unexpected(stmt.error());
    for (;;) {
      auto more = stmt->step();
      if (!more) return tl::unexpected(more.error());
      if (!*more) return {};
      if (auto ok = take(*stmt); !ok) return ok;
    }
  };
  auto ok = each("SELECT key,value FROM meta", [&](SqliteStatement& s) -> qim::Result<void> {
    const std::string key = s.column_text(0);
    // Keys other than these two are ignored, and a key that is not stored leaves its field at the
    // default.
    if (key == "zone") copy.zone_name = s.column_text(1);
    if (key == "saved_at") copy.saved_at_ms = std::strtoll(s.column_text(1).c_str(), nullptr, 10);
    return {};
  });
  if (ok) {
    ok = each("SELECT row FROM calendar ORDER BY position", [&](SqliteStatement& s) -> qim::Result<void> {
      auto row = decode_columns(s.column_text(0));
      // One unreadable row fails the whole load, so the caller does not get a copy with calendars
      // left out.
      if (!row) return qim::fail("storage: unreadable calendar row");
      copy.calendars.push_back(std::move(*row));
      return {};
    });
  }
  if (ok) {
    ok = each("SELECT calendar_id,first_day,last_day FROM loaded_window ORDER BY calendar_id,first_day",
              [&](SqliteStatement& s) -> qim::Result<void> {
                copy.windows.push_back({s.column_text(0), DayNumber(s.column_int64(1)), DayNumber(s.column_int64(2))});
                return {};
              });
  }
  if (ok) {
    // The days come from their own columns, since the encoded row does not include them.
    ok = each("SELECT first_day,last_day,row FROM event ORDER BY first_day,id", [&](SqliteStatement& s) -> qim::Result<void> {
      auto row = decode_columns(s.column_text(2));
      if (!row) return qim::fail("storage: unreadable event row");
      copy.events.push_back({std::move(*row), DayNumber(s.column_int64(0)), DayNumber(s.column_int64(1))});
      return {};
    });
  }
  if (!ok) return tl::unexpected(ok.error());
  return copy;
}

qim::Result<void> delete_calendar_copy(const std::filesystem::path& path) {
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    // This overload reports through `ec` instead of throwing, and a file that does not exist sets
    // no error. The journal files exist only while WAL mode needs them.
    std::filesystem::remove(path.string() + suffix, ec);
    if (ec) return qim::fail("storage: " + ec.message());
  }
  return {};
}

}  // namespace qim_app_shared::core::calendar_copy
