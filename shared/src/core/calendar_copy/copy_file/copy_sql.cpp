/*
 * Opens the copy's database through the private store, applies its schema, and supplies the
 * helpers for reading and writing it. Column lists are packed into one length-prefixed byte
 * string, and run_statement builds on bound_statement for SQL whose rows are not needed.
 */
#include "core/calendar_copy/copy_file/copy_sql.h"

#include <system_error>

#include "core/account_store/private_store.h"

namespace qim_app_shared::core::calendar_copy {

using account_store::SqliteConnection;
using account_store::SqliteStatement;

qim::Result<SqliteConnection> open_copy_file(const std::filesystem::path& path, const char* schema) {
  auto db = account_store::private_store_open(path);
  if (!db) return db;
  // Runs at every open, so the schema has to tolerate tables that already exist.
  if (auto ok = db->exec(schema); !ok) return tl::unexpected(ok.error());
  return db;
}

qim::Result<std::optional<SqliteConnection>> open_existing_copy_file(const std::filesystem::path& path,
                                                                     const char* schema) {
  std::error_code ec;
  // exists() returns false for a missing file and for a failed lookup; only the error code tells
  // them apart. A missing file is not created here.
  if (!std::filesystem::exists(path, ec)) {
    if (ec) return qim::fail("storage: " + ec.message());
    return std::nullopt;
  }
  auto db = open_copy_file(path, schema);
  if (!db) return tl::unexpected(db.error());
  return std::optional<SqliteConnection>(std::move(*db));
}

std::string encode_columns(const std::vector<std::string>& columns) {
  std::string out;
  for (const auto& c : columns) {
    const auto n = static_cast<std::uint32_t>(c.size());
    // The length goes first, lowest byte first: "ab" becomes 02 00 00 00 61 62. Columns may
    // therefore hold any byte, and empty ones survive.
    for (int i = 0; i < 4; ++i) out += static_cast<char>((n >> (8 * i)) & 0xFF);
    out += c;
  }
  return out;
}

std::optional<std::vector<std::string>> decode_columns(std::string_view bytes) {
  std::vector<std::string> columns;
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (bytes.size() - at < 4) return std::nullopt;
    std::uint32_t n = 0;
    // The unsigned cast stops a byte of 0x80 or more from being sign-extended over the higher
    // bits.
    for (int i = 0; i < 4; ++i) n |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    at += 4;
    // Comparing with the bytes left avoids an overflowing sum; a cut-off column rejects the whole
    // list.
    if (bytes.size() - at < n) return std::nullopt;
    columns.emplace_back(bytes.substr(at, n));
    at += n;
  }
  return columns;
}

qim::Result<SqliteStatement> bound_statement(SqliteConnection& db, std::string_view sql,
                                             std::initializer_list<SqlValue> values) {
  auto stmt = db.prepare(sql);
  if (!stmt) return stmt;
  // SQLite numbers parameters from 1, so the values must follow the order of the placeholders.
  int i = 1;
  for (const SqlValue& v : values) {
    qim::Result<void> ok;
    if (auto* text = std::get_if<std::string_view>(&v)) {
      ok = stmt->bind_text(i, *text);
    } else if (auto* blob = std::get_if<Blob>(&v)) {
      ok = stmt->bind_blob(i, blob->bytes);
    } else {
      ok = stmt->bind_int64(i, std::get<std::int64_t>(v));
    }
    if (!ok) return tl::unexpected(ok.error());
    ++i;
  }
  return stmt;
}

qim::Result<void> run_statement(SqliteConnection& db, std::string_view sql, std::initializer_list<SqlValue> values) {
  auto stmt = bound_statement(db, sql, values);
  if (!stmt) return tl::unexpected(stmt.error());
  // Steps to the end, discarding rows, because a statement has finished its work only when it
  // reports done.
  for (;;) {
    auto more = stmt->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) return {};
  }
}

}  // namespace qim_app_shared::core::calendar_copy
