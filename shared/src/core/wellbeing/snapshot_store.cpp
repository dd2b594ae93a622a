/*
 * Opens the SQLite cache file, brings its tables to the layout with a view column, and rewrites
 * one collection of rows from a JSON object. The writer leaves the comparison to SQL: json_each
 * unpacks the payload, one statement deletes rows whose keys are gone, and a second inserts or
 * updates the rest. Both run in one transaction, so a failure in either keeps the old rows.
 */
#include "core/wellbeing/snapshot_store.h"

#include <vector>

#include "core/account_store/private_store.h"

namespace qim_app_shared::core::wellbeing {
namespace {

const char* const kSchema =
    "PRAGMA journal_mode=WAL;CREATE TABLE IF NOT EXISTS snapshot (view TEXT PRIMARY KEY NOT NULL,generation TEXT "
    "NOT NULL,payload BLOB NOT NULL);CREATE TABLE IF NOT EXISTS detail_snapshot (key TEXT PRIMARY KEY NOT "
    "NULL,generation TEXT NOT NULL,payload BLOB NOT NULL);";

// CREATE TABLE IF NOT EXISTS leaves a snapshot table of the older layout as it is, hence the
// rename, rebuild and drop. At most one row moves over, under the view 'legacy'; an empty old
// table moves none.
const char* const kMigration =
    "ALTER TABLE snapshot RENAME TO snapshot_legacy;CREATE TABLE snapshot (view TEXT PRIMARY KEY NOT "
    "NULL,generation TEXT NOT NULL,payload BLOB NOT NULL);INSERT INTO snapshot(view,generation,payload) SELECT "
    "'legacy',generation,payload FROM snapshot_legacy LIMIT 1;DROP TABLE snapshot_legacy;";

// Comparing with substr keeps % and _ in a collection name literal, which LIKE would not. With ?1
// "collection:habits/" (18 characters), the view "collection:habits/a" gives the key "a" from
// character 19 and goes if the payload has no member "a". The payload {} clears the collection.
const char* const kDeleteGone =
    "DELETE FROM snapshot WHERE substr(view,1,length(?1))=?1\n"
    "            AND substr(view,length(?1)+1) NOT IN (SELECT key FROM json_each(?2))";

// WHERE true keeps SQLite from parsing ON CONFLICT as a join's ON. The last WHERE skips rows whose
// generation and payload are both equal; the cast matters there, since a BLOB never equals TEXT in
// SQLite.
const char* const kUpsert =
    "INSERT INTO snapshot(view,generation,payload)\n"
    "            SELECT ?1 || key, ?2, CAST(value AS BLOB) FROM json_each(?3) WHERE true\n"
    "            ON CONFLICT(view) DO UPDATE SET generation=excluded.generation,payload=excluded.payload\n"
    "            WHERE snapshot.generation != excluded.generation OR snapshot.payload != excluded.payload";

qim::Result<std::vector<std::string>> snapshot_columns(SqliteConnection& db) {
  auto stmt = db.prepare("PRAGMA table_info(snapshot)");
  if (!stmt) return tl::unexpected(stmt.error());
  std::vector<std::string> names;
  for (;;) {
    auto row = stmt->step();
    if (!row) return tl::unexpected(row.error());
    if (!*row) break;
    names.push_back(stmt->column_text(1));
  }
  return names;
}

qim::Result<void> bring_to_schema(SqliteConnection& db) {
  // Must run outside a transaction, where SQLite can still switch to WAL.
  if (auto ok = db.exec(kSchema); !ok) return ok;
  auto names = snapshot_columns(db);
  if (!names) return tl::unexpected(names.error());
  for (const auto& n : *names) {
    if (n == "view") return {};
  }
  if (auto ok = db.exec("BEGIN DEFERRED"); !ok) return ok;
  if (auto ok = db.exec(kMigration); !ok) return ok;
  return db.exec("COMMIT");
}

// Runs one statement with text parameters; gives the rows it changed.
qim::Result<std::int64_t> run_bound(SqliteConnection& db, const char* sql,
                                    std::initializer_list<std::string_view> args) {
  auto stmt = db.prepare(sql);
  if (!stmt) return tl::unexpected(stmt.error());
  int i = 1;
  for (auto a : args) {
    if (auto ok = stmt->bind_text(i++, a); !ok) return tl::unexpected(ok.error());
  }
  while (true) {
    auto row = stmt->step();
    if (!row) return tl::unexpected(row.error());
    if (!*row) return db.changes();
  }
}

}  // namespace

tl::expected<std::filesystem::path, std::string> wellbeing_database_path(std::string_view account) {
  return account_store::account_store_path("wellbeing", account);
}

qim::Result<SqliteConnection> snapshot_store_open(const std::filesystem::path& path) {
  auto db = account_store::private_store_open(path);
  if (!db) return db;
  if (auto ok = bring_to_schema(*db); !ok) {
    // A migration that failed after its BEGIN leaves the transaction open.
    db->rollback_quietly();
    return tl::unexpected(ok.error());
  }
  return db;
}

qim::Result<std::int64_t> write_snapshot_collection(SqliteConnection& db, std::string_view collection,
                                                    std::string_view generation, std::string_view payload) {
  if (collection.empty() || generation.empty() || payload.empty()) return qim::fail("invalid query");
  const std::string prefix = "collection:" + std::string(collection) + "/";
  if (auto ok = db.exec("BEGIN DEFERRED"); !ok) return tl::unexpected(ok.error());
  auto deleted = run_bound(db, kDeleteGone, {prefix, payload});
  auto written = deleted ? run_bound(db, kUpsert, {prefix, generation, payload}) : deleted;
  if (!written) {
    db.rollback_quietly();
    return written;
  }
  if (auto ok = db.exec("COMMIT"); !ok) {
    db.rollback_quietly();
    return tl::unexpected(ok.error());
  }
  // With rows a, b and c stored, a payload of the same a, a new b and an added d under the same
  // generation gives 1 + 2 = 3. A new generation would count a as well.
  return *deleted + *written;
}

}  // namespace qim_app_shared::core::wellbeing
