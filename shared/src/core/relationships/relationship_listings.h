#pragma once
// The relationship listings besides the accepted contacts: saved
// (address-book) contacts, all relationships and the contact requests of
// either direction, each one page of rows with three counters.

#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "core/relationships/relationships_client.h"

namespace qim_app_shared::core::relationships {

/// One page of relationship rows as sent, and the reply's first three
/// counters.
struct RelationshipRowsPage {
  Rows rows;
  std::uint64_t total = 0;
  std::uint64_t offset = 0;
  std::uint64_t limit = 0;
};

RelationshipRowsPage relationships_parse_rows_page(const kd_sockets::RObj& reply);

enum class RequestDirection : std::uint8_t { Incoming, Outgoing };

/// Saved contacts entered by hand matching `search` (trimmed).
qim::Result<RelationshipRowsPage> relationships_list_address_book(const RelationshipsClient& client,
                                                                  std::string_view search,
                                                                  std::uint64_t offset, std::uint64_t limit);
qim::Result<RelationshipRowsPage> relationships_list_contact_requests(const RelationshipsClient& client,
                                                                      RequestDirection direction,
                                                                      std::uint64_t offset, std::uint64_t limit);
qim::Result<RelationshipRowsPage> relationships_list_relationships(const RelationshipsClient& client,
                                                                   std::uint64_t offset, std::uint64_t limit);

}  // namespace qim_app_shared::core::relationships
