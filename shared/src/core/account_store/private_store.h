#pragma once
// Where a per-account SQLite file lies and how it is opened: in a folder of
// its own below the application-data folder, named by the hex SHA-256 of the
// account, every folder on the way down private to this user and the file
// readable by its owner only. The wellbeing cache, the calendar's saved copy
// and the series splits remembered are kept this way.

#include <filesystem>
#include <string>
#include <string_view>

#include "base/error.h"
#include "core/account_store/sqlite_connection.h"

namespace qim_app_shared::core::account_store {

/// The file of `account` in `folder`: the application-data folder,
/// "tavikcal-desktop/<folder>/", the hex SHA-256 of the account's bytes and
/// ".sqlite3". Fails with "storage" without a data folder and with "account"
/// for a blank account name.
tl::expected<std::filesystem::path, std::string> account_store_path(std::string_view folder,
                                                                    std::string_view account);

/// Opens the file, creating its private folders and the file (owner-only)
/// when missing; every folder from the data folder down must be a private
/// folder of this user (no link, none others may write to).
qim::Result<SqliteConnection> private_store_open(const std::filesystem::path& path);

}  // namespace qim_app_shared::core::account_store
