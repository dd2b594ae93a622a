#pragma once
// The one path of every relationship operation: the envelope is built from
// the session the calling task carries, posted to the calendar-service
// route, and the reply becomes success or one failure text. A reply that
// rejects the session ends it, but only while those credentials are still
// the signed-in ones. No lock is taken: calls of different tasks run side
// by side, each on its own copies. Calls block their worker thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/backend_config.h"
#include "core/kdSockets/robj.h"

namespace qim_app_shared::core::relationships {

using Texts = std::vector<std::string>;
using Rows = std::vector<Texts>;

/// What every relationship call is made with: the task's session copy (its
/// login identifier, token and user id are read) and the backend config.
struct RelationshipsClient {
  kd_core::SessionSnapshot session;
  std::shared_ptr<const kd_sockets::BackendConfig> config;
};

/// A client for `session` and the process's backend config.
RelationshipsClient relationships_client(kd_core::SessionSnapshot session);

/// Sends `operation` with `arguments` as p3 and `rows` as p4; the reply of a
/// successful call, or the error whose message the user reads.
qim::Result<kd_sockets::RObj> relationships_call(const RelationshipsClient& client, std::string_view operation,
                                                 Texts arguments, Rows rows);

/// A reply counter: digits with an optional leading "+", untrimmed; anything
/// else, overflow included, reads 0.
std::uint64_t relationships_counter(const Texts& p3, std::size_t index);

/// A person as the leading texts of a listing's row name them; a text the
/// row leaves out is empty.
struct ContactPerson {
  std::string user_id;
  std::string display_name;
  /// The secondary line a listing shows under the name.
  std::string detail;
  std::string picture_url;
  std::string picture_token;
  bool operator==(const ContactPerson&) const = default;
};

/// The person a reply row's first texts describe: 0 the user id, 1 the
/// display name, 2 the secondary line, 3 the picture address, 10 the
/// picture token.
ContactPerson contact_person_from_row(const Texts& row);

struct AcceptedContact {
  ContactPerson person;
  std::optional<std::string> picture;
  bool operator==(const AcceptedContact&) const = default;
};

struct AcceptedContactsPage {
  std::vector<AcceptedContact> entries;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

AcceptedContactsPage relationships_parse_contact_page(const kd_sockets::RObj& reply);

qim::Result<AcceptedContactsPage> relationships_list_accepted_contacts(const RelationshipsClient& client,
                                                                       std::uint64_t offset, std::uint64_t limit);
/// Searches with `query` trimmed at both ends.
qim::Result<AcceptedContactsPage> relationships_search_accepted_contacts(const RelationshipsClient& client,
                                                                         std::string_view query,
                                                                         std::uint64_t offset, std::uint64_t limit);

}  // namespace qim_app_shared::core::relationships
