/*
 * Writes reminder records to SQLite tables keyed by id and reads them back. Each call opens its
 * own connection, so nothing is shared between calls but the file. The writers create the file
 * when it does not exist; the readers go through open_existing_copy_file and leave it uncreated.
 * Reminder lists and reminder sets are written through keep_trimmed, which numbers each write and
 * drops the ids with the lowest numbers, while the group right is one plain statement.
 */
#include "core/calendar_copy/copy_file/reminder_copy.h"

#include <initializer_list>
#include <string>

#include "core/calendar_copy/copy_file/copy_sql.h"

namespace qim_app_shared::core::calendar_copy {
namespace {

using account_store::SqliteConnection;

// `kept` orders the lists by when they were last written, for the trim.
const char* const kKeptSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS event_reminders (id TEXT PRIMARY KEY NOT NULL,rows BLOB NOT NULL,"
    "kept INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS group_reminder_right (calendar_id TEXT PRIMARY KEY NOT NULL,"
    "allowed INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS reminder_sets (id TEXT PRIMARY KEY NOT NULL,version INTEGER NOT NULL,"
    "notifies INTEGER NOT NULL,kept INTEGER NOT NULL);";

// For writers only, since it creates the file; a reader using it would leave an empty file behind.
qim::Result<SqliteConnection> open_kept(const std::filesystem::path& path) {
  return open_copy_file(path, kKeptSchema);
}

// The first column of the row `sql` selects for `key`, none when the file or
// the row does not exist.
qim::Result<std::optional<std::string>> kept_value(const std::filesystem::path& path, std::string_view sql,
                                                   std::string_view key) {
  auto db = open_existing_copy_file(path, kKeptSchema);
  if (!db) return tl::unexpected(db.error());
  // A file that does not exist and a row that does not exist both end as none; only a failure
  // becomes an error.
  if (!*db) return std::nullopt;
  auto stmt = bound_statement(**db, sql, {key});
  if (!stmt) return tl::unexpected(stmt.error());
  auto found = stmt->step();
  if (!found) return tl::unexpected(found.error());
  if (!*found) return std::nullopt;
  return std::optional<std::string>(stmt->column_text(0));
}

// Runs `insert` (its values, then the next `kept` number of `table`) and
// keeps the `bound` ids of `table` written last, in one transaction.
qim::Result<void> keep_trimmed(const std::filesystem::path& path, const std::string& table, const std::string& insert,
                               std::initializer_list<SqlValue> values, std::size_t bound) {
  auto db = open_kept(path);
  if (!db) return tl::unexpected(db.error());
  // The write lock is taken before MAX(kept) is read, so no other connection can write between the
  // numbering and the trim.
  if (auto ok = db->exec("BEGIN IMMEDIATE"); !ok) return ok;
  // `insert` has to end inside its VALUES list after a comma, because this text supplies the last
  // value and the closing bracket. An empty table gives 1; with 1, 2 and 3 stored, rewriting the
  // id that holds 1 gives it 4.
  auto ok = run_statement(*db, insert + "(SELECT IFNULL(MAX(kept),0)+1 FROM " + table + "))", values);
  if (ok) {
    // With a bound of 3 and the numbers 2, 3, 4 and 5 stored, 5, 4 and 3 stay and 2 goes. A bound
    // of 0 drops the row just written as well.
    ok = run_statement(*db,
                       "DELETE FROM " + table + " WHERE id NOT IN (SELECT id FROM " + table +
                           " ORDER BY kept DESC LIMIT ?1)",
                       {std::int64_t(bound)});
  }
  if (ok) ok = db->exec("COMMIT");
  // This also covers a failed COMMIT, which can leave the transaction open. The error returned is
  // the one that stopped the work.
  if (!ok) db->rollback_quietly();
  return ok;
}

// A definition's texts, then the next; each list encoded as the copy's rows are.
std::string encode_rows(const KeptReminderRows& rows) {
  // Encoded twice, so row borders survive: {{"d1"}} becomes a 6-byte row (four length bytes, two
  // of text) inside a 10-byte blob. A list holding one empty row takes 4 bytes and an empty list
  // none, so the two stay distinct.
  std::vector<std::string> encoded;
  encoded.reserve(rows.size());
  for (const auto& row : rows) encoded.push_back(encode_columns(row));
  return encode_columns(encoded);
}

// One row that does not decode makes the whole result none; no partial list is returned.
std::optional<KeptReminderRows> decode_rows(std::string_view bytes) {
  auto encoded = decode_columns(bytes);
  if (!encoded) return std::nullopt;
  KeptReminderRows rows;
  for (const auto& e : *encoded) {
    auto row = decode_columns(e);
    if (!row) return std::nullopt;
    rows.push_back(std::move(*row));
  }
  return rows;
}

}  // namespace

qim::Result<void> keep_event_reminders(const std::filesystem::path& path, std::string_view id,
                                       const KeptReminderRows& rows, std::size_t bound) {
  // Blob only views these bytes, so they need a name that lives until the statement has run.
  const std::string bytes = encode_rows(rows);
  return keep_trimmed(path, "event_reminders", "INSERT OR REPLACE INTO event_reminders(id,rows,kept) VALUES(?1,?2,",
                      {id, Blob{bytes}}, bound);
}

qim::Result<std::optional<KeptReminderRows>> kept_event_reminders(const std::filesystem::path& path,
                                                                  std::string_view id) {
  auto bytes = kept_value(path, "SELECT rows FROM event_reminders WHERE id=?1", id);
  if (!bytes) return tl::unexpected(bytes.error());
  if (!*bytes) return std::nullopt;
  auto rows = decode_rows(**bytes);
  // Stored bytes that do not decode are an error, so the caller can tell them from an id with
  // nothing kept.
  if (!rows) return qim::fail("storage: unreadable kept reminders");
  return rows;
}

qim::Result<void> keep_group_reminder_right(const std::filesystem::path& path, std::string_view calendar_id,
                                            bool allowed) {
  auto db = open_kept(path);
  if (!db) return tl::unexpected(db.error());
  // A single statement commits by itself, so no transaction is opened here. These rows carry no
  // `kept` number and are not trimmed.
  return run_statement(*db, "INSERT OR REPLACE INTO group_reminder_right(calendar_id,allowed) VALUES(?1,?2)",
                       {calendar_id, std::int64_t(allowed ? 1 : 0)});
}

qim::Result<std::optional<bool>> kept_group_reminder_right(const std::filesystem::path& path,
                                                           std::string_view calendar_id) {
  auto allowed = kept_value(path, "SELECT allowed FROM group_reminder_right WHERE calendar_id=?1", calendar_id);
  if (!allowed) return tl::unexpected(allowed.error());
  if (!*allowed) return std::nullopt;
  // kept_value reads every column as text, so the stored integer 0 arrives as "0" and 1 as "1".
  return std::optional<bool>(**allowed != "0");
}

qim::Result<void> keep_reminder_set(const std::filesystem::path& path, std::string_view id, KeptReminderSet set,
                                    std::size_t bound) {
  // The row is replaced without comparing versions: the last call wins, even with a lower version.
  return keep_trimmed(path, "reminder_sets", "INSERT OR REPLACE INTO reminder_sets(id,version,notifies,kept) VALUES(?1,?2,?3,",
                      {id, set.version, std::int64_t(set.notifies ? 1 : 0)}, bound);
}

qim::Result<std::optional<KeptReminderSet>> kept_reminder_set(const std::filesystem::path& path, std::string_view id) {
  // Two columns are needed, and kept_value returns only the first, so the same steps are written
  // out here.
  auto db = open_existing_copy_file(path, kKeptSchema);
  if (!db) return tl::unexpected(db.error());
  if (!*db) return std::nullopt;
  auto stmt = bound_statement(**db, "SELECT version,notifies FROM reminder_sets WHERE id=?1", {id});
  if (!stmt) return tl::unexpected(stmt.error());
  auto found = stmt->step();
  if (!found) return tl::unexpected(found.error());
  if (!*found) return std::nullopt;
  return std::optional<KeptReminderSet>(KeptReminderSet{stmt->column_int64(0), stmt->column_int64(1) != 0});
}

}  // namespace qim_app_shared::core::calendar_copy
