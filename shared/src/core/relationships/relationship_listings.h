#pragma once
// The relationship listings besides the accepted contacts: saved
// (address-book) contacts, all relationships and the contact requests of
// either direction, each one page of typed relationships with three
// counters.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/relationships/relationships_client.h"

namespace qim_app_shared::core::relationships {

/// One relationship, saved contact or contact request. A text the row
/// leaves out is empty.
struct Relationship {
  /// The other user, when the subject is one.
  ContactPerson person;
  /// What appended pages are told apart by.
  std::string key;
  /// "user", "email", "phone", "external_email" or "external_phone".
  std::string subject_kind;
  /// The subject kind, ":" and the subject value.
  std::string subject_key;
  std::string user_id;
  std::string email;
  std::string phone;
  std::string display_name;
  /// Such as "accepted".
  std::string state;
  /// "blocked" or "none".
  std::string block;
  /// "muted" or "none".
  std::string mute;
  /// "0" or empty: no end.
  std::string mute_until;
  std::string notes;
  /// A JSON array of texts.
  std::string tags;
  /// A further text, read only to notice that a listed row changed.
  std::string extra;
  bool operator==(const Relationship&) const = default;
};

/// One page of relationships and the reply's first three counters.
struct RelationshipsPage {
  std::vector<Relationship> entries;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

/// A reply row: the person's fourteen texts, then the relationship's
/// (0 key, 2 subject kind, 3 subject key, 4 user id, 5 e-mail, 6 phone,
/// 7 display name, 8 state, 9 block, 10 mute, 11 mute end, 14 notes,
/// 15 tags, 19 extra).
Relationship relationship_from_row(const Texts& row);
RelationshipsPage relationships_parse_rows_page(const kd_sockets::RObj& reply);

enum class RequestDirection : std::uint8_t { Incoming, Outgoing };

/// Saved contacts entered by hand matching `search` (trimmed).
qim::Result<RelationshipsPage> relationships_list_address_book(const RelationshipsClient& client,
                                                                  std::string_view search,
                                                                  std::uint64_t offset, std::uint64_t limit);
qim::Result<RelationshipsPage> relationships_list_contact_requests(const RelationshipsClient& client,
                                                                      RequestDirection direction,
                                                                      std::uint64_t offset, std::uint64_t limit);
qim::Result<RelationshipsPage> relationships_list_relationships(const RelationshipsClient& client,
                                                                   std::uint64_t offset, std::uint64_t limit);

}  // namespace qim_app_shared::core::relationships
