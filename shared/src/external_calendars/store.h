#pragma once
// The per-account SQLite cache of external calendars and their events. Each
// database file has one connection per process while any handle holds it (a
// registry keyed by path); every handle of the file shares it and one change counter, which every
// writer raises after its commit so that a sync can tell that the cache
// moved under it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "core/account_store/sqlite_connection.h"

namespace qim_app_shared::external_calendars {

using core::account_store::SqliteConnection;
using core::account_store::SqliteStatement;

enum class ExternalCalendarSource { Google, Device };

/// "google" / "device"; anything else is "Unknown external calendar source".
qim::Result<ExternalCalendarSource> external_calendar_source(std::string_view text);

struct ExternalCalendar {
  std::string id;
  std::string account;
  std::string remote_id;
  std::string name;
  std::string color_hex;  // as stored, not parsed
  ExternalCalendarSource source = ExternalCalendarSource::Google;
  bool writable = false;
  /// Events of the calendar the last sync could not read and left out.
  std::uint64_t unreadable_events = 0;
  bool operator==(const ExternalCalendar&) const = default;
};

class ExternalStoreSlot;

class ExternalCalendarStore {
 public:
  /// The store of the signed-in account, through `slot` (reused while the
  /// account stays the same) and the process's registry of open files.
  static qim::Result<ExternalCalendarStore> open(ExternalStoreSlot& slot);
  /// The store of the file at `path` through the registry (tests, benches).
  static qim::Result<ExternalCalendarStore> open_path(const std::filesystem::path& path);
  /// A store of its own for the file at `path`, outside the registry: its
  /// connection closes with its last handle. Only for a file that nothing
  /// else in the process opens (reading one file once).
  static qim::Result<ExternalCalendarStore> open_alone(const std::filesystem::path& path);

  /// Device calendars first, then by name ignoring ASCII case, then by id.
  qim::Result<std::vector<ExternalCalendar>> list_calendars() const;
  qim::Result<std::optional<ExternalCalendar>> find_calendar(std::string_view id) const;
  /// Removes the cached event `id` (none cached is no failure) and raises
  /// the change counter.
  qim::Result<void> delete_event(std::string_view id) const;

  std::uint64_t change_generation() const { return m_shared->generation.load(); }
  /// Called by a writer after its commit, with the connection still locked.
  void raise_change_generation() const { m_shared->generation.fetch_add(1); }

  /// The connection, locked for the holder's lifetime.
  class Connection {
   public:
    SqliteConnection& operator*() const { return *m_db; }
    SqliteConnection* operator->() const { return m_db; }

   private:
    friend class ExternalCalendarStore;
    Connection(std::mutex& mutex, SqliteConnection& db) : m_lock(mutex), m_db(&db) {}
    std::unique_lock<std::mutex> m_lock;
    SqliteConnection* m_db;
  };
  Connection connection() const { return Connection(m_shared->mutex, m_shared->db); }

  const std::filesystem::path& path() const { return m_shared->path; }
  bool shares_connection_with(const ExternalCalendarStore& other) const { return m_shared == other.m_shared; }

 private:
  struct Shared {
    explicit Shared(SqliteConnection connection, std::filesystem::path file)
        : db(std::move(connection)), path(std::move(file)) {}
    std::mutex mutex;
    SqliteConnection db;
    std::atomic<std::uint64_t> generation{0};
    std::filesystem::path path;
  };
  // The files open in this process, each held only while a handle uses it.
  static std::map<std::filesystem::path, std::weak_ptr<Shared>>& open_files();
  explicit ExternalCalendarStore(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}
  std::shared_ptr<Shared> m_shared;
};

/// Remembers the last store one owner opened and for which account.
class ExternalStoreSlot {
 public:
  /// Forgets the store (account change); its connection closes with the
  /// last handle of it.
  void clear();
  /// The store last opened through this slot, if any.
  std::optional<ExternalCalendarStore> current();

 private:
  friend class ExternalCalendarStore;
  std::mutex m_mutex;
  std::optional<std::pair<std::string, ExternalCalendarStore>> m_entry;
};

/// The file of `account` under the application-data folder.
qim::Result<std::filesystem::path> external_store_path(std::string_view account);

/// Column `index` of the current row, which must hold text.
qim::Result<std::string> read_text_column(const SqliteStatement& statement, int index);

/// Reads one `calendars` row (id, kind, account, remote_id, name, color_hex,
/// writable, unreadable_events) from the current row of `statement`.
qim::Result<ExternalCalendar> read_calendar_row(const SqliteStatement& statement);

}  // namespace qim_app_shared::external_calendars
