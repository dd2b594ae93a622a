#pragma once
// The SQLite database that keeps what the local services must remember
// across restarts: the wellbeing generation and the uuids of the writes the
// wellbeing service applied (so a write repeated after a restart is still
// answered "replayed" and not applied twice). Values are always bound.

#include <memory>
#include <optional>
#include <string>

#include "testing/fake_calendar/fake_seen_operations.h"

struct sqlite3;

namespace tavik::testing {

class LocalStateStore : public std::enable_shared_from_this<LocalStateStore> {
 public:
  /// Opens (creating) the database at `path`; null with `error` set when
  /// it cannot be opened or prepared.
  static std::shared_ptr<LocalStateStore> open(const std::string& path, std::string& error);
  ~LocalStateStore();
  LocalStateStore(const LocalStateStore&) = delete;
  LocalStateStore& operator=(const LocalStateStore&) = delete;

  std::optional<std::string> value(const std::string& key) const;
  void set_value(const std::string& key, const std::string& value);
  /// The stored value of `key`, storing `fallback` first when there is none.
  std::string value_or_store(const std::string& key, const std::string& fallback);

  /// The applied wellbeing operations, backed by this database.
  std::shared_ptr<SeenOperations> seen_operations();

 private:
  explicit LocalStateStore(sqlite3* db);
  sqlite3* m_db;
};

}  // namespace tavik::testing
