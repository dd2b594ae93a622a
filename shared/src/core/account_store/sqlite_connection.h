#pragma once
// A thin owner of one SQLite connection and its prepared statements. Every
// connection waits up to five seconds for a lock held by another one, so
// tasks sharing a database file queue instead of failing at once.

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace qim_app_shared::core::account_store {

class SqliteStatement {
 public:
  SqliteStatement(SqliteStatement&&) noexcept;
  SqliteStatement& operator=(SqliteStatement&&) noexcept;
  ~SqliteStatement();

  /// Binds `text` as TEXT to parameter `index` (from 1).
  qim::Result<void> bind_text(int index, std::string_view text);
  qim::Result<void> bind_blob(int index, std::string_view bytes);
  /// True while a row is ready, false once the statement is done.
  qim::Result<bool> step();
  /// Column `index` of the current row as bytes (text or blob alike).
  std::string column_text(int index) const;
  /// True when column `index` of the current row holds a blob.
  bool column_is_blob(int index) const;
  qim::Result<void> bind_int64(int index, std::int64_t value);
  /// SQLITE_INTEGER, SQLITE_TEXT, SQLITE_NULL ... of column `index`.
  int column_type(int index) const;
  std::int64_t column_int64(int index) const;

 private:
  friend class SqliteConnection;
  SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
  sqlite3* m_db;  // the connection outlives its statements
  sqlite3_stmt* m_stmt;
};

class SqliteConnection {
 public:
  /// Opens (creating when missing, readable by its owner only) the file
  /// read-write with the busy time-out; a link at `path` is refused.
  static qim::Result<SqliteConnection> open(const std::filesystem::path& path);
  /// The same for a connection that one owner serialises itself: SQLite's
  /// own connection mutex off, URI file names and extended result codes on.
  static qim::Result<SqliteConnection> open_serialized_by_owner(const std::filesystem::path& path);

  SqliteConnection(SqliteConnection&&) noexcept = default;
  SqliteConnection& operator=(SqliteConnection&&) noexcept = default;

  /// Runs a batch of statements that return no rows.
  qim::Result<void> exec(const std::string& sql);
  qim::Result<SqliteStatement> prepare(std::string_view sql);
  /// Rows changed by the last INSERT, UPDATE or DELETE.
  std::int64_t changes() const;
  /// True while a transaction is open.
  bool in_transaction() const;
  /// Rolls back an open transaction, ignoring a failure.
  void rollback_quietly();

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  explicit SqliteConnection(sqlite3* db) : m_db(db) {}
  std::unique_ptr<sqlite3, Closer> m_db;
};

}  // namespace qim_app_shared::core::account_store
