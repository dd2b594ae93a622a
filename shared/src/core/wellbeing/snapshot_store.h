#pragma once
// The per-account SQLite file of the wellbeing cache: where it lies, how a
// connection to it is opened and brought to the current schema, and the
// transactional writer that makes one cached collection's rows equal to a
// JSON object's members. A connection is never kept between operations and
// never opened on the UI thread.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/account_store/sqlite_connection.h"

namespace qim_app_shared::core::wellbeing {

using account_store::SqliteConnection;
using account_store::SqliteStatement;

/// The store file of `account`: the application-data folder,
/// "tavikcal-desktop/wellbeing/", the hex SHA-256 of the account's bytes and
/// ".sqlite3". Fails with "storage" without a data folder and with "account"
/// for a blank account name.
tl::expected<std::filesystem::path, std::string> wellbeing_database_path(std::string_view account);

/// Opens the store, creating its private folders and the file (owner-only)
/// when missing; every folder from the data folder down must be a private
/// folder of this user (no link, none others may write to), in WAL mode with both tables, migrating the older one-row
/// layout. The caller closes the connection when done.
qim::Result<SqliteConnection> snapshot_store_open(const std::filesystem::path& path);

/// Makes the rows "collection:<collection>/<key>" equal to the members of
/// the JSON object `payload`, all under `generation`, in one transaction;
/// unchanged rows are left untouched and a failure changes nothing. Gives
/// the number of rows deleted, inserted or updated.
qim::Result<std::int64_t> write_snapshot_collection(SqliteConnection& db, std::string_view collection,
                                            std::string_view generation, std::string_view payload);

}  // namespace qim_app_shared::core::wellbeing
