#include "testing/local_services/local_state_store.h"

#include <sqlite3.h>

namespace tavik::testing {
namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS local_values (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS seen_operations (uuid TEXT PRIMARY KEY);";

// One statement with bound texts; the caller reads rows through `row`.
template <typename Row>
bool run(sqlite3* db, const char* sql, std::initializer_list<std::string> args, Row row) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
  int i = 1;
  for (const auto& a : args) sqlite3_bind_text(stmt, i++, a.data(), static_cast<int>(a.size()), SQLITE_TRANSIENT);
  int rc = SQLITE_ROW;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) row(stmt);
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE;
}

bool exec(sqlite3* db, const char* sql, std::initializer_list<std::string> args) {
  return run(db, sql, args, [](sqlite3_stmt*) {});
}

class SqliteSeenOperations : public SeenOperations {
 public:
  explicit SqliteSeenOperations(std::shared_ptr<LocalStateStore> owner, sqlite3* db)
      : m_owner(std::move(owner)), m_db(db) {}
  bool contains(const std::string& uuid) const override {
    bool found = false;
    run(m_db, "SELECT 1 FROM seen_operations WHERE uuid = ?1", {uuid}, [&](sqlite3_stmt*) { found = true; });
    return found;
  }
  void add(const std::string& uuid) override {
    exec(m_db, "INSERT OR IGNORE INTO seen_operations (uuid) VALUES (?1)", {uuid});
  }

 private:
  std::shared_ptr<LocalStateStore> m_owner;  // keeps the connection open
  sqlite3* m_db;
};

}  // namespace

LocalStateStore::LocalStateStore(sqlite3* db) : m_db(db) {}

LocalStateStore::~LocalStateStore() { sqlite3_close_v2(m_db); }

std::shared_ptr<LocalStateStore> LocalStateStore::open(const std::string& path, std::string& error) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (rc != SQLITE_OK || sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    sqlite3_close_v2(db);
    return nullptr;
  }
  return std::shared_ptr<LocalStateStore>(new LocalStateStore(db));
}

std::optional<std::string> LocalStateStore::value(const std::string& key) const {
  std::optional<std::string> out;
  run(m_db, "SELECT value FROM local_values WHERE key = ?1", {key}, [&](sqlite3_stmt* s) {
    out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
  });
  return out;
}

void LocalStateStore::set_value(const std::string& key, const std::string& value) {
  exec(m_db, "INSERT INTO local_values (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = ?2",
       {key, value});
}

std::string LocalStateStore::value_or_store(const std::string& key, const std::string& fallback) {
  exec(m_db, "INSERT OR IGNORE INTO local_values (key, value) VALUES (?1, ?2)", {key, fallback});
  return value(key).value_or(fallback);
}

std::shared_ptr<SeenOperations> LocalStateStore::seen_operations() {
  return std::make_shared<SqliteSeenOperations>(shared_from_this(), m_db);
}

}  // namespace tavik::testing
