/*
 * Keeps pairs of series ids that came from a split in one SQLite table per account, and walks
 * those pairs to find the other parts of a series. Each note and each lookup opens the file anew
 * and nothing is cached in the process, so windows of one account see each other's splits. Noting
 * a split reports its failures, whereas a lookup turns them into an empty list, so that a deletion
 * already made does not fail over it.
 */
#include "core/horlane/event_delete/series_splits.h"

#include <algorithm>
#include <map>
#include <system_error>

#include "core/account_store/private_store.h"

namespace qim_app_shared::core::horlane::event_delete {

namespace {

using account_store::SqliteConnection;

// Runs on every open, hence IF NOT EXISTS. The key over both columns is what lets INSERT OR IGNORE
// drop a repeated pair.
const char* const kSchema =
    "PRAGMA journal_mode=WAL;"
    "CREATE TABLE IF NOT EXISTS split (earlier TEXT NOT NULL,later TEXT NOT NULL,PRIMARY KEY(earlier,later));";

qim::Result<SqliteConnection> open_splits(const std::filesystem::path& path) {
  auto db = account_store::private_store_open(path);
  if (!db) return db;
  if (auto ok = db->exec(kSchema); !ok) return tl::unexpected(ok.error());
  return db;
}

// Every remembered split, both ways.
qim::Result<std::multimap<std::string, std::string>> read_splits(const std::filesystem::path& path) {
  std::multimap<std::string, std::string> parts;
  std::error_code ec;
  // Checked before opening, because opening creates the file; a lookup for an account without
  // splits should leave none behind. A missing file does not set ec.
  if (!std::filesystem::exists(path, ec)) {
    if (ec) return qim::fail("storage: " + ec.message());
    return parts;
  }
  auto db = open_splits(path);
  if (!db) return tl::unexpected(db.error());
  auto stmt = db->prepare("SELECT earlier,later FROM split");
  if (!stmt) return tl::unexpected(stmt.error());
  for (;;) {
    auto more = stmt->step();
    if (!more) return tl::unexpected(more.error());
    if (!*more) return parts;
    std::string earlier = stmt->column_text(0), later = stmt->column_text(1);
    // Entered in both directions so that a lookup finds its neighbours from either side. The
    // copying emplace has to come before the one that moves the strings.
    parts.emplace(earlier, later);
    parts.emplace(std::move(later), std::move(earlier));
  }
}

}  // namespace

tl::expected<std::filesystem::path, std::string> series_splits_path(std::string_view account) {
  return account_store::account_store_path("series_splits", account);
}

qim::Result<void> note_series_split(std::string_view account, const std::string& earlier, const std::string& later) {
  // An empty id or a series paired with itself is no split; it is skipped without an error.
  if (earlier.empty() || later.empty() || earlier == later) return {};
  auto path = series_splits_path(account);
  if (!path) return qim::fail("storage: " + path.error());
  auto db = open_splits(*path);
  if (!db) return tl::unexpected(db.error());
  auto stmt = db->prepare("INSERT OR IGNORE INTO split(earlier,later) VALUES(?1,?2)");
  if (!stmt) return tl::unexpected(stmt.error());
  if (auto ok = stmt->bind_text(1, earlier); !ok) return ok;
  if (auto ok = stmt->bind_text(2, later); !ok) return ok;
  auto done = stmt->step();
  if (!done) return tl::unexpected(done.error());
  return {};
}

std::vector<std::string> split_series_parts(std::string_view account, const std::string& series_id) {
  auto path = series_splits_path(account);
  if (!path) return {};
  auto parts = read_splits(*path);
  if (!parts) return {};
  // A series split more than once is a chain: every part of it counts.
  std::vector<std::string> found;
  // With the splits 1-2 and 2-3, starting at series-3 finds series-2, and from there series-1.
  // Skipping the start and whatever is already found ends the walk even if the pairs form a ring.
  std::vector<std::string> next{series_id};
  while (!next.empty()) {
    // Copied, since pop_back destroys the element.
    const std::string at = next.back();
    next.pop_back();
    const auto [from, to] = parts->equal_range(at);
    for (auto i = from; i != to; ++i) {
      if (i->second == series_id || std::find(found.begin(), found.end(), i->second) != found.end()) continue;
      found.push_back(i->second);
      next.push_back(i->second);
    }
  }
  return found;
}

qim::Result<void> forget_series_splits(std::string_view account) {
  auto path = series_splits_path(account);
  if (!path) return {};
  // WAL mode can leave two side files next to the database, so all three names are removed.
  // Removing a missing file sets no error.
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::error_code ec;
    std::filesystem::remove(path->string() + suffix, ec);
    if (ec) return qim::fail("storage: " + ec.message());
  }
  return {};
}

}  // namespace qim_app_shared::core::horlane::event_delete
