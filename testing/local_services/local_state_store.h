#pragma once
// The SQLite database that keeps what the local services must remember
// across restarts: a few named values (the wellbeing generation, the seed day,
// the demo password, the key of derived random numbers) beside the request
// journal. Write-ahead logging: a commit survives a killed process. Values
// are always bound.

#include <memory>
#include <optional>
#include <string>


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

  /// The open connection, for the other tables of the same file.
  sqlite3* handle() const { return m_db; }

 private:
  explicit LocalStateStore(sqlite3* db);
  sqlite3* m_db;
};

}  // namespace tavik::testing
