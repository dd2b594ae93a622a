/*
 * Stores requests as rows of one SQLite table and turns the rows back into entries. The table is
 * made before a journal object exists; appending then writes a row and learns its number, and
 * reading returns the rows in that order. Headers travel as one JSON object, and texts are bound
 * and read as blobs, so writer and reader must change together.
 */
#include "testing/local_services/request_journal.h"

#include <sqlite3.h>

#include <nlohmann/json.hpp>

namespace tavik::testing {
namespace {

const char* const kSchema =
    "CREATE TABLE IF NOT EXISTS request_journal ("
    " seq INTEGER PRIMARY KEY, service TEXT NOT NULL, method TEXT NOT NULL, target TEXT NOT NULL,"
    " headers TEXT NOT NULL, body BLOB NOT NULL, at_ms INTEGER NOT NULL);";

// The length comes from SQLite, not from a terminator, so a body holding zero bytes comes back
// whole. NULL or an empty blob becomes an empty string.
std::string column_text(sqlite3_stmt* s, int i) {
  const auto* p = static_cast<const char*>(sqlite3_column_blob(s, i));
  return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s, i))) : std::string();
}

// A failed prepare leaves stmt null, so callers test it before stepping.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
  ~Statement() { sqlite3_finalize(stmt); }
  void bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT has SQLite copy the bytes at once: append binds the temporary from
    // headers.dump(), which is gone before the step.
    sqlite3_bind_blob(stmt, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
};

}  // namespace

std::unique_ptr<RequestJournal> RequestJournal::open(std::shared_ptr<void> owner, sqlite3* db, std::string& error) {
  if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    return nullptr;
  }
  return std::unique_ptr<RequestJournal>(new RequestJournal(std::move(owner), db));
}

bool RequestJournal::append(JournalEntry& entry) {
  const nlohmann::json headers(entry.request.headers);
  Statement s(m_db,
              "INSERT INTO request_journal (service, method, target, headers, body, at_ms)"
              " VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
  if (!s.stmt) return false;
  s.bind(1, entry.service);
  s.bind(2, entry.request.method);
  s.bind(3, entry.request.target);
  s.bind(4, headers.dump());
  s.bind(5, entry.request.body);
  sqlite3_bind_int64(s.stmt, 6, entry.at_ms);
  if (sqlite3_step(s.stmt) != SQLITE_DONE) return false;
  entry.seq = sqlite3_last_insert_rowid(m_db);
  return true;
}

std::vector<JournalEntry> RequestJournal::entries() const {
  std::vector<JournalEntry> out;
  Statement s(m_db, "SELECT seq, service, method, target, headers, body, at_ms FROM request_journal ORDER BY seq");
  while (s.stmt && sqlite3_step(s.stmt) == SQLITE_ROW) {
    JournalEntry e;
    e.seq = sqlite3_column_int64(s.stmt, 0);
    e.service = column_text(s.stmt, 1);
    e.request.method = column_text(s.stmt, 2);
    e.request.target = column_text(s.stmt, 3);
    // Cut from the target, as no path is stored: "/a/b?x=1" gives "/a/b", and without a '?' the
    // whole target stays.
    e.request.path = e.request.target.substr(0, e.request.target.find('?'));
    // Malformed text gives a discarded value here instead of an exception, and the entry is
    // returned without headers.
    const auto headers = nlohmann::json::parse(column_text(s.stmt, 4), nullptr, false);
    if (headers.is_object()) {
      for (const auto& [name, value] : headers.items()) {
        if (!value.is_string()) continue;
        e.request.headers[name] = value.get<std::string>();
        e.request.header_lines.emplace_back(name, value.get<std::string>());
      }
    }
    e.request.body = column_text(s.stmt, 5);
    e.at_ms = sqlite3_column_int64(s.stmt, 6);
    out.push_back(std::move(e));
  }
  return out;
}

std::int64_t RequestJournal::next_seq() const {
  std::int64_t last = 0;
  // MAX over no rows is NULL, so an empty table leads to 1; a last row of 7 leads to 8.
  Statement s(m_db, "SELECT COALESCE(MAX(seq), 0) FROM request_journal");
  if (s.stmt && sqlite3_step(s.stmt) == SQLITE_ROW) last = sqlite3_column_int64(s.stmt, 0);
  return last + 1;
}

}  // namespace tavik::testing
