/*
 * Wraps SQLite's handles in move-only owners and turns its result codes into qim::Result. Opening
 * first makes sure the file exists, then hands the handle to a connection, which prepares
 * statements that are bound, stepped and read in that order. A statement borrows the connection's
 * handle for its error texts and does not keep the connection object alive.
 */
#include "core/account_store/sqlite_connection.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace qim_app_shared::core::account_store {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// The text belongs to the latest failed call on this connection, so it must be taken before
// another call replaces it. The handle is null when SQLite could not allocate one.
tl::unexpected<qim::Error> sqlite_error(sqlite3* db) {
  return qim::fail(db ? sqlite3_errmsg(db) : "sqlite: out of memory");
}

// The file is made owner-only, never through a link at its name, before
// SQLite first writes to it; SQLite then gives its journal, WAL and
// shared-memory files the same mode. (SQLite's own no-follow flag is not
// used: it refuses a link anywhere in the path, a linked home folder too.)
qim::Result<void> create_private_file(const std::filesystem::path& path) {
  // Without O_EXCL an existing file opens too and keeps its content; mode 0600 applies only when
  // this call creates the file.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return qim::fail("cannot create " + path.string() + ": " + std::strerror(errno));
  ::close(fd);
  return {};
}

}  // namespace

// The source is left with a null statement, and finalizing null does nothing, so each statement is
// finalized once.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : m_db(other.m_db), m_stmt(std::exchange(other.m_stmt, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  // Without this test a self-move would finalize the statement and then keep using it.
  if (this != &other) {
    sqlite3_finalize(m_stmt);
    m_db = other.m_db;
    m_stmt = std::exchange(other.m_stmt, nullptr);
  }
  return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

qim::Result<void> SqliteStatement::bind_text(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the view need not live until step().
  if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    return sqlite_error(m_db);
  }
  return {};
}

qim::Result<void> SqliteStatement::bind_blob(int index, std::string_view bytes) {
  if (sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) != SQLITE_OK) {
    return sqlite_error(m_db);
  }
  return {};
}

// Any code other than a row or the end is an error, including a lock still held when the busy
// time-out runs out.
qim::Result<bool> SqliteStatement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  return sqlite_error(m_db);
}

std::string SqliteStatement::column_text(int index) const {
  // The blob call comes first because it may convert the value, and the size must describe the
  // converted bytes. NULL and a zero-length value both come back as an empty string. The bytes are
  // copied because SQLite's pointer lasts only until the next step or conversion.
  const void* bytes = sqlite3_column_blob(m_stmt, index);
  const int size = sqlite3_column_bytes(m_stmt, index);
  if (!bytes || size <= 0) return {};
  return std::string(static_cast<const char*>(bytes), static_cast<std::size_t>(size));
}

bool SqliteStatement::column_is_blob(int index) const {
  return sqlite3_column_type(m_stmt, index) == SQLITE_BLOB;
}

qim::Result<SqliteConnection> SqliteConnection::open(const std::filesystem::path& path) {
  if (auto made = create_private_file(path); !made) return tl::unexpected(made.error());
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Ownership is taken before the result is checked, since SQLite can return a handle even when
  // opening fails, and that handle must be closed too.
  SqliteConnection connection(db);
  if (rc != SQLITE_OK) return sqlite_error(db);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return connection;
}

qim::Result<void> SqliteConnection::exec(const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(m_db.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    // The message is allocated by SQLite, so it is copied before being freed.
    std::string text = message ? message : "sqlite error";
    sqlite3_free(message);
    return qim::fail(std::move(text));
  }
  return {};
}

// Compiles the first statement in the text only; the null tail argument drops whatever follows it.
qim::Result<SqliteStatement> SqliteConnection::prepare(std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(m_db.get(), sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
    return sqlite_error(m_db.get());
  }
  return SqliteStatement(m_db.get(), stmt);
}

qim::Result<void> SqliteStatement::bind_int64(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) return sqlite_error(m_db);
  return {};
}

int SqliteStatement::column_type(int index) const { return sqlite3_column_type(m_stmt, index); }

std::int64_t SqliteStatement::column_int64(int index) const { return sqlite3_column_int64(m_stmt, index); }

qim::Result<SqliteConnection> SqliteConnection::open_serialized_by_owner(const std::filesystem::path& path) {
  if (auto made = create_private_file(path); !made) return tl::unexpected(made.error());
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  SqliteConnection connection(db);
  if (rc != SQLITE_OK) return sqlite_error(db);
  // Extended codes refine errors only; OK, ROW and DONE keep their values, so the comparisons in
  // this class still hold.
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  return connection;
}

std::int64_t SqliteConnection::changes() const { return sqlite3_changes64(m_db.get()); }

// SQLite turns autocommit off at BEGIN and on again when the transaction ends, so zero means one
// is open.
bool SqliteConnection::in_transaction() const { return sqlite3_get_autocommit(m_db.get()) == 0; }

// The state is checked first because SQLite may already have rolled back after an error, and
// ROLLBACK without a transaction fails.
void SqliteConnection::rollback_quietly() {
  // Quietly: the caller is already giving up on the transaction, and SQLite rolls back on close.
  if (in_transaction()) qim::ignore_result(exec("ROLLBACK"));
}

}  // namespace qim_app_shared::core::account_store
