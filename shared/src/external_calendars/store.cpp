/*
 * Opens the SQLite file of an account, brings its tables up to date and reads calendar rows from
 * it. Opening goes from the session to the slot, then to the registry of open files, and only then
 * to the disk, so a repeated open for one account reuses its handle. Handles are cheap copies that
 * share one connection, one mutex and one counter. Locks are taken in the order slot, then
 * registry; keep that order, since the reverse could deadlock.
 */
#include "external_calendars/store.h"

#include <algorithm>
#include <map>
#include <unordered_map>

#include "base/app_dirs.h"
#include "base/unicode_space.h"
#include "core/kdSockets/json_writer.h"
#include "external_calendars/local_id.h"
#include "external_calendars/refresh_window.h"
#include "external_calendars/session.h"

namespace qim_app_shared::external_calendars {
namespace {

// Runs at each open of a file. The foreign key setting belongs to the connection, not the file,
// and without it deleting a calendar would leave its events behind. IF NOT EXISTS leaves an
// existing table as it is, so a column added here would not reach older files; the two later
// columns are therefore added in prepare_schema, for new files too. Each partial index covers just
// one kind of event, so a range query must state the same all_day condition to use it.
constexpr const char* kSchema =
    "PRAGMA foreign_keys = ON;\n"
    "CREATE TABLE IF NOT EXISTS calendars (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  kind TEXT NOT NULL CHECK (kind IN ('google', 'device')),\n"
    "  account TEXT NOT NULL,\n"
    "  remote_id TEXT NOT NULL,\n"
    "  name TEXT NOT NULL,\n"
    "  color_hex TEXT NOT NULL,\n"
    "  writable INTEGER NOT NULL,\n"
    "  UNIQUE (kind, account, remote_id)\n"
    ");\n"
    "CREATE TABLE IF NOT EXISTS events (\n"
    "  id TEXT PRIMARY KEY,\n"
    "  calendar_id TEXT NOT NULL REFERENCES calendars(id) ON DELETE CASCADE,\n"
    "  remote_id TEXT NOT NULL,\n"
    "  title TEXT NOT NULL,\n"
    "  description TEXT NOT NULL,\n"
    "  location TEXT NOT NULL,\n"
    "  all_day INTEGER NOT NULL,\n"
    "  start_date TEXT,\n"
    "  end_date_exclusive TEXT,\n"
    "  start_utc TEXT,\n"
    "  end_utc TEXT,\n"
    "  source_time_zone TEXT NOT NULL,\n"
    "  source_json TEXT NOT NULL\n"
    ");\n"
    "CREATE INDEX IF NOT EXISTS events_timed_range\n"
    "  ON events(start_utc, end_utc, calendar_id) WHERE all_day = 0;\n"
    "CREATE INDEX IF NOT EXISTS events_all_day_range\n"
    "  ON events(start_date, end_date_exclusive, calendar_id) WHERE all_day = 1;\n";

// The column order is the one read_calendar_row reads by index; change both together. Callers
// append their own clause, starting with a space.
constexpr const char* kCalendarColumns =
    "SELECT id, kind, account, remote_id, name, color_hex, writable, unreadable_events\nFROM calendars";

std::mutex& registry_mutex() {
  static std::mutex mutex;
  return mutex;
}

// Marks the months of every cached event for fetching again: databases from
// before the pending column get it here, with windows of what they hold.
qim::Result<void> add_pending_refresh_column(SqliteConnection& db) {
  // Takes the write lock at once, so the events read below can't change before the update. SQLite
  // can roll back ALTER TABLE as well: on failure the caller undoes the column too, and the next
  // open starts this step again instead of finding a column with no windows in it.
  if (auto r = db.exec("BEGIN IMMEDIATE"); !r) return r;
  if (auto r = db.exec("ALTER TABLE calendars ADD COLUMN pending_refresh_json TEXT NOT NULL DEFAULT '[]'"); !r) return r;
  // A timed event counts by its UTC day, the first ten characters of start_utc:
  // 2024-03-31T22:00:00Z gives 2024-03-31. A null in either column is not text, so
  // read_text_column fails on it and the whole step is undone.
  auto select = db.prepare(
      "SELECT calendar_id,CASE WHEN all_day=1 THEN start_date ELSE substr(start_utc,1,10) END FROM events");
  if (!select) return tl::unexpected(select.error());
  std::unordered_map<std::string, std::vector<RefreshWindow>> windows;
  while (true) {
    auto row = select->step();
    if (!row) return tl::unexpected(row.error());
    if (!*row) break;
    auto calendar = read_text_column(*select, 0);
    if (!calendar) return tl::unexpected(calendar.error());
    auto date_value = read_text_column(*select, 1);
    if (!date_value) return tl::unexpected(date_value.error());
    auto date = parse_date_text(*date_value);
    if (!date) return qim::fail("Invalid external all day date", std::nullopt, date.error().message);
    auto window = month_refresh_window(*date);
    if (!window) return tl::unexpected(window.error());
    windows[*calendar].push_back(*window);
  }
  // Gathers all calendars into one JSON array, so a single UPDATE can write them. The windows go
  // in as a JSON string, not as a nested array, and json_extract then gives back exactly the text
  // to store. The order of the map doesn't matter, as each id occurs once.
  std::string plan = "[";
  for (auto& [id, list] : windows) {
    auto merged = merge_refresh_windows(std::move(list));
    if (!merged) return tl::unexpected(merged.error());
    if (plan.size() > 1) plan += ',';
    plan += "{\"id\":";
    core::kd_sockets::append_json_string(plan, id);
    plan += ",\"windows\":";
    core::kd_sockets::append_json_string(plan, refresh_windows_to_json(*merged));
    plan += '}';
  }
  plan += ']';
  // json_each yields one row per calendar in the plan. Calendars without cached events are not in
  // it and keep the default '[]'; with no events at all the plan is empty and nothing is updated.
  auto update = db.prepare(
      "UPDATE calendars SET pending_refresh_json=json_extract(plan.value,'$.windows')\n"
      "FROM json_each(?1) AS plan WHERE calendars.id=json_extract(plan.value,'$.id')");
  if (!update) return tl::unexpected(update.error());
  if (auto r = update->bind_text(1, plan); !r) return r;
  if (auto r = update->step(); !r) return tl::unexpected(r.error());
  return db.exec("COMMIT");
}

qim::Result<void> prepare_schema(SqliteConnection& db) {
  if (auto r = db.exec(kSchema); !r) return r;
  // ALTER TABLE has no IF NOT EXISTS in SQLite, so the present columns are listed first; column 1
  // of table_info is the name.
  auto info = db.prepare("PRAGMA table_info(calendars)");
  if (!info) return tl::unexpected(info.error());
  bool has_pending = false;
  bool has_unreadable = false;
  while (true) {
    auto row = info->step();
    if (!row) return tl::unexpected(row.error());
    if (!*row) break;
    if (info->column_text(1) == "pending_refresh_json") has_pending = true;
    if (info->column_text(1) == "unreadable_events") has_unreadable = true;
  }
  if (!has_pending) {
    auto migrated = add_pending_refresh_column(db);
    if (!migrated) {
      // The failed step returns with its transaction still open. It must end here, and quietly, so
      // that the first error is the one reported.
      db.rollback_quietly();
      return migrated;
    }
  }
  // Databases from before the count start with none: the next sync counts.
  if (has_unreadable) return {};
  // Runs in a transaction of its own after the other column is committed, so a failure here loses
  // nothing: the next open adds only this column. SQLite needs the default to add a NOT NULL
  // column.
  return db.exec("ALTER TABLE calendars ADD COLUMN unreadable_events INTEGER NOT NULL DEFAULT 0");
}

}  // namespace

qim::Result<std::string> read_text_column(const SqliteStatement& statement, int index) {
  // The type is checked before the text is read, because SQLite would otherwise convert a number
  // to text without an error.
  if (statement.column_type(index) != SQLITE_TEXT) return qim::fail("Invalid column type at index " + std::to_string(index));
  return statement.column_text(index);
}

qim::Result<ExternalCalendarSource> external_calendar_source(std::string_view text) {
  if (text == "google") return ExternalCalendarSource::Google;
  if (text == "device") return ExternalCalendarSource::Device;
  return qim::fail("Unknown external calendar source");
}

qim::Result<ExternalCalendar> read_calendar_row(const SqliteStatement& statement) {
  ExternalCalendar row;
  std::string kind;
  // Targets in column order, 0 to 5. `kind` goes to a local string first, since it still has to be
  // turned into the enum.
  std::string* texts[] = {&row.id, &kind, &row.account, &row.remote_id, &row.name, &row.color_hex};
  for (int i = 0; i < 6; ++i) {
    auto text = read_text_column(statement, i);
    if (!text) return tl::unexpected(text.error());
    *texts[i] = std::move(*text);
  }
  for (int i : {6, 7}) {
    if (statement.column_type(i) != SQLITE_INTEGER) return qim::fail("Invalid column type at index " + std::to_string(i));
  }
  row.writable = statement.column_int64(6) != 0;
  // A negative count becomes 0; a plain cast would turn -1 into the largest unsigned value.
  row.unreadable_events = static_cast<std::uint64_t>(std::max<std::int64_t>(statement.column_int64(7), 0));
  auto source = external_calendar_source(kind);
  if (!source) return tl::unexpected(source.error());
  row.source = *source;
  return row;
}

// Only computes the path and creates nothing. Trimming comes before hashing, so an id with outer
// spaces leads to the same file as without. The digest as file name keeps characters of the id out
// of the path.
qim::Result<std::filesystem::path> external_store_path(std::string_view account) {
  auto base = qim::base::app_data_dir();
  if (!base) return qim::fail("AppData directory is unavailable");
  const std::filesystem::path marker = *base / "tavikcal-desktop/external_calendars.sqlite3";
  const std::string_view trimmed = qim::trim_unicode_space(account);
  if (trimmed.empty()) return qim::fail("External calendars require an account");
  if (!marker.has_parent_path()) return qim::fail("External calendar directory is unavailable");
  return marker.parent_path() / "external_calendars" / (sha256_hex(trimmed) + ".sqlite3");
}

// Holds each file's connection only while some handle still uses it: once the
// last one goes (another account signed in, the file was read), the connection
// closes, and the next open reads the file as it is on disk then.
std::map<std::filesystem::path, std::weak_ptr<ExternalCalendarStore::Shared>>& ExternalCalendarStore::open_files() {
  // Allocated once and not freed, so no static destructor takes the map away from code still
  // running at exit.
  static auto* stores = new std::map<std::filesystem::path, std::weak_ptr<Shared>>();
  return *stores;
}

qim::Result<ExternalCalendarStore> ExternalCalendarStore::open_path(const std::filesystem::path& path) {
  // Held until the new store is registered. Otherwise two threads could both miss the same path
  // and open two connections, each with its own mutex and counter.
  std::lock_guard registry_lock(registry_mutex());
  auto& stores = open_files();
  std::erase_if(stores, [](const auto& entry) { return entry.second.expired(); });
  if (auto found = stores.find(path); found != stores.end()) {
    // The last handle may go between the sweep above and this line, so the result of lock()
    // decides; when it is empty, the file is opened afresh and the dead entry replaced.
    if (auto shared = found->second.lock()) return ExternalCalendarStore(std::move(shared));
  }
  auto store = open_alone(path);
  if (store) stores.insert_or_assign(path, store->m_shared);
  return store;
}

qim::Result<ExternalCalendarStore> ExternalCalendarStore::open_alone(const std::filesystem::path& path) {
  if (auto folder = qim::base::ensure_private_dir(path.parent_path()); !folder) {
    return qim::fail("Could not open external calendars", std::nullopt, folder.error().message);
  }
  auto db = SqliteConnection::open_serialized_by_owner(path);
  if (!db) return qim::fail("Could not open external calendars", std::nullopt, db.error().message);
  // No lock is needed yet: the connection is still local. A handle is made only after the schema
  // is ready, and on failure the connection closes on return.
  if (auto r = prepare_schema(*db); !r) return tl::unexpected(r.error());
  return ExternalCalendarStore(std::make_shared<Shared>(std::move(*db), path));
}

qim::Result<ExternalCalendarStore> ExternalCalendarStore::open(ExternalStoreSlot& slot) {
  auto account = external_calendar_session();
  if (!account) return tl::unexpected(account.error());
  std::lock_guard slot_lock(slot.m_mutex);
  // The same account gets its handle back without new folder checks or a new open. The slot stays
  // locked to the end, so two callers of one slot can't both open.
  if (slot.m_entry && slot.m_entry->first == *account) return slot.m_entry->second;
  auto path = external_store_path(*account);
  if (!path) return tl::unexpected(path.error());
  // Each folder on the way down from the data folder is checked, not only the
  // last: a link or a shared folder higher up would move the database too.
  auto root = qim::base::app_data_dir();
  if (!root) return tl::unexpected(root.error());
  if (auto folders = qim::base::ensure_private_dirs_below(*root, path->parent_path()); !folders) {
    return qim::fail("Could not open external calendars", std::nullopt, folders.error().message);
  }
  auto store = open_path(*path);
  if (!store) return store;
  // Replaces the entry of a former account, whose connection closes if this was its last handle. A
  // failure before this point leaves the former entry in place.
  slot.m_entry.emplace(*account, *store);
  return store;
}

qim::Result<std::vector<ExternalCalendar>> ExternalCalendarStore::list_calendars() const {
  // Declared before the statement, so the statement is destroyed first, while the connection is
  // still locked. The mutex is not recursive: calling another method that takes connection() while
  // `db` lives would deadlock.
  auto db = connection();
  auto statement = db->prepare(std::string(kCalendarColumns) + " ORDER BY kind, name COLLATE NOCASE, id");
  if (!statement) return tl::unexpected(statement.error());
  std::vector<ExternalCalendar> rows;
  while (true) {
    auto more = statement->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) break;
    auto row = read_calendar_row(*statement);
    // One unreadable row fails the whole list instead of being left out.
    if (!row) return tl::unexpected(row.error());
    rows.push_back(std::move(*row));
  }
  return rows;
}

qim::Result<std::optional<ExternalCalendar>> ExternalCalendarStore::find_calendar(std::string_view id) const {
  auto db = connection();
  auto statement = db->prepare(std::string(kCalendarColumns) + " WHERE id = ?1");
  if (!statement) return tl::unexpected(statement.error());
  if (auto r = statement->bind_text(1, id); !r) return tl::unexpected(r.error());
  auto more = statement->step();
  if (!more) return tl::unexpected(more.error());
  // No such calendar is a success with an empty optional; errors are kept for failed queries and
  // bad rows. The id is the primary key, so one step is enough.
  if (!*more) return std::optional<ExternalCalendar>{};
  auto row = read_calendar_row(*statement);
  if (!row) return tl::unexpected(row.error());
  return std::optional<ExternalCalendar>(std::move(*row));
}

std::optional<ExternalCalendarStore> ExternalStoreSlot::current() {
  std::lock_guard lock(m_mutex);
  if (!m_entry) return std::nullopt;
  // Hands out a copy, which keeps the connection open even if the slot is cleared afterwards. The
  // account is not compared with the session here; open() does that.
  return m_entry->second;
}

void ExternalStoreSlot::clear() {
  std::lock_guard lock(m_mutex);
  m_entry.reset();
}

}  // namespace qim_app_shared::external_calendars
