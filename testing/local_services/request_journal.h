#pragma once
// The lasting state of the local services: every request that may change a
// service, in the order the services applied it. Each append is its own
// transaction, committed before the request is answered, so a killed process
// loses at most the request it was answering. Starting again replays the
// entries into freshly built services; nothing here knows any service's
// fields, so services that grow new operations stay persistent.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testing/fake_services/fake_server.h"

struct sqlite3;

namespace tavik::testing {

struct JournalEntry {
  std::int64_t seq = 0;
  std::string service;  // which server of the program took it
  HttpRequestRecord request;
  std::int64_t at_ms = 0;  // the clock the services saw while answering it
};

class RequestJournal {
 public:
  /// Uses the open database `db` (kept open by `owner`); creates its table.
  static std::unique_ptr<RequestJournal> open(std::shared_ptr<void> owner, sqlite3* db, std::string& error);

  /// Stores `entry` under the next sequence number; false when it could not
  /// be committed.
  bool append(JournalEntry& entry);
  /// Every entry, oldest first.
  std::vector<JournalEntry> entries() const;
  /// The sequence number the next entry gets.
  std::int64_t next_seq() const;

 private:
  RequestJournal(std::shared_ptr<void> owner, sqlite3* db) : m_owner(std::move(owner)), m_db(db) {}
  std::shared_ptr<void> m_owner;
  sqlite3* m_db;
};

}  // namespace tavik::testing
