/*
 * Keeps named text values in one SQLite table: open() prepares the connection the store then owns,
 * and value reads and writes go through run(), which prepares, binds, steps and finalizes one
 * statement per call.
 */
#include "testing/local_services/local_state_store.h"

#include <sqlite3.h>

namespace tavik::testing {
namespace {

const char* const kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "PRAGMA busy_timeout=5000;"
    "CREATE TABLE IF NOT EXISTS local_values (key TEXT PRIMARY KEY, value TEXT NOT NULL);";

// One statement with bound texts; the caller reads rows through `row`.
template <typename Row>
bool run(sqlite3* db, const char* sql, std::initializer_list<std::string> args, Row row) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  // Parameters count from 1, so the first argument fills ?1.
  int i = 1;
  for (const auto& a : args) sqlite3_bind_text(stmt, i++, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  // Only SQLITE_DONE means the statement ran to its end; a busy or constraint error also leaves
  // the loop and gives false.
  return rc == SQLITE_DONE;
}

bool exec(sqlite3* db, const char* sql, std::initializer_list<std::string> args) {
  return run(db, sql, args, [](sqlite3_stmt*) {});
}

}  // namespace

LocalStateStore::LocalStateStore(sqlite3* db) : m_db(db) {}

LocalStateStore::~LocalStateStore() { sqlite3_close_v2(m_db); }

std::shared_ptr<LocalStateStore> LocalStateStore::open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK || sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    // Read before the close, as the message belongs to the connection; without a connection only
    // the code can be described.
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<LocalStateStore>(new LocalStateStore(db));
}

std::optional<std::string> LocalStateStore::value(const std::string& key) const {
  std::optional<std::string> out;
  run(m_db, "SELECT value FROM local_values WHERE key = ?1", {key}, [&](sqlite3_stmt* s) {
    // Copied here because SQLite frees the column text on the next step or finalize.
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  });
  return out;
}

void LocalStateStore::set_value(const std::string& key, const std::string& value) {
  exec(m_db, "INSERT INTO local_values (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
       {key, value});
}

std::string LocalStateStore::value_or_store(const std::string& key, const std::string& fallback) {
  // An existing key is left alone: with "a" stored, fallback "b" returns "a".
  exec(m_db, "INSERT OR IGNORE INTO local_values (key, value) VALUES (?1, ?2)", {key, fallback});
  return value(key).value_or(fallback);
}


}  // namespace tavik::testing
