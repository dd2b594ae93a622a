#pragma once
// The small SQL pieces the saved copy's tables share: the file opened with a
// table's schema, a list of texts as one blob that any text survives, and a
// statement run with its values bound.

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/error.h"
#include "core/account_store/sqlite_connection.h"

namespace qim_app_shared::core::calendar_copy {

/// The copy's file opened as a private store, `schema` run on it.
qim::Result<account_store::SqliteConnection> open_copy_file(const std::filesystem::path& path, const char* schema);
/// The same, but none without creating the file when it does not exist.
qim::Result<std::optional<account_store::SqliteConnection>> open_existing_copy_file(const std::filesystem::path& path,
                                                                                const char* schema);

/// Each text as its byte length in four bytes (least significant first)
/// followed by its bytes.
std::string encode_columns(const std::vector<std::string>& columns);
/// None when the bytes were not written by encode_columns.
std::optional<std::vector<std::string>> decode_columns(std::string_view bytes);

/// A value bound as BLOB; a string_view is bound as TEXT, a number as INTEGER.
struct Blob {
  std::string_view bytes;
};
using SqlValue = std::variant<std::string_view, Blob, std::int64_t>;

/// `sql` prepared with `values` bound in order.
qim::Result<account_store::SqliteStatement> bound_statement(account_store::SqliteConnection& db, std::string_view sql,
                                                        std::initializer_list<SqlValue> values);
/// Runs it to its end.
qim::Result<void> run_statement(account_store::SqliteConnection& db, std::string_view sql,
                                std::initializer_list<SqlValue> values);

}  // namespace qim_app_shared::core::calendar_copy
