#include "core/relationships/relationship_listings.h"

#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::relationships {
namespace {

qim::Result<RelationshipRowsPage> rows_page(const RelationshipsClient& client, std::string_view operation,
                                            Texts arguments) {
  auto reply = relationships_call(client, operation, std::move(arguments), {});
  if (!reply) return tl::unexpected(reply.error());
  return relationships_parse_rows_page(*reply);
}

}  // namespace

RelationshipRowsPage relationships_parse_rows_page(const kd_sockets::RObj& reply) {
  return RelationshipRowsPage{reply.p4, relationships_counter(reply.p3, 0), relationships_counter(reply.p3, 1),
                              relationships_counter(reply.p3, 2)};
}

qim::Result<RelationshipRowsPage> relationships_list_address_book(const RelationshipsClient& client,
                                                                  std::string_view search,
                                                                  std::uint64_t offset, std::uint64_t limit) {
  return rows_page(client, "HAPI_Relationships_ListAddressBookContacts",
                   {"external", std::string(kd_sockets::trim_unicode(search)), std::to_string(offset),
                    std::to_string(limit)});
}

qim::Result<RelationshipRowsPage> relationships_list_contact_requests(const RelationshipsClient& client,
                                                                      RequestDirection direction,
                                                                      std::uint64_t offset, std::uint64_t limit) {
  return rows_page(client, "HAPI_Relationships_ListContactRequests",
                   {direction == RequestDirection::Incoming ? "incoming" : "outgoing", std::to_string(offset),
                    std::to_string(limit)});
}

qim::Result<RelationshipRowsPage> relationships_list_relationships(const RelationshipsClient& client,
                                                                   std::uint64_t offset, std::uint64_t limit) {
  return rows_page(client, "HAPI_Relationships_ListRelationships",
                   {"all", std::to_string(offset), std::to_string(limit)});
}

}  // namespace qim_app_shared::core::relationships
