/*
 * Fetches one page of relationships for each of three listings and turns the reply rows into typed
 * values. The list functions differ only in the operation and the order of its arguments; they
 * share one helper that sends the call and parses the reply. The counters come from p3 and the
 * entries from p4, one for each row.
 */
#include "core/relationships/relationship_listings.h"

#include "base/unicode_space.h"
#include "core/horlane/text.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::relationships {
namespace {

// An error from the call goes back to the caller unchanged, and only a successful reply is parsed.
qim::Result<RelationshipsPage> rows_page(const RelationshipsClient& client, std::string_view operation,
                                            Texts arguments) {
  auto reply = relationships_call(client, operation, std::move(arguments), {});
  if (!reply) return tl::unexpected(reply.error());
  return relationships_parse_rows_page(*reply);
}

}  // namespace

Relationship relationship_from_row(const Texts& row) {
  constexpr std::size_t kPersonTexts = 14;
  // Shifts a relationship column past the person's texts at 0 to 13: column 0, the key, is text 14
  // of the row, and column 19 is text 33.
  const auto column = [&row](std::size_t i) { return horlane::text_at(row, kPersonTexts + i); };
  Relationship r;
  r.person = contact_person_from_row(row);
  r.key = column(0);
  r.subject_kind = column(2);
  r.subject_key = column(3);
  r.user_id = column(4);
  r.email = column(5);
  r.phone = column(6);
  r.display_name = column(7);
  r.state = column(8);
  r.block = column(9);
  r.mute = column(10);
  r.mute_until = column(11);
  // Columns 1, 12, 13 and 16 to 18 are not read, so the numbers here jump and must not be closed
  // up.
  r.notes = column(14);
  r.tags = column(15);
  r.extra = column(19);
  return r;
}

RelationshipsPage relationships_parse_rows_page(const kd_sockets::RObj& reply) {
  // The values follow the declaration order of RelationshipsPage: entries, total, offset, limit.
  // Reordering its members would mix up the counters.
  RelationshipsPage page{{}, relationships_counter(reply.p3, 0), relationships_counter(reply.p3, 1),
                         relationships_counter(reply.p3, 2)};
  page.entries.reserve(reply.p4.size());
  for (const auto& row : reply.p4) page.entries.push_back(relationship_from_row(row));
  return page;
}

qim::Result<RelationshipsPage> relationships_list_address_book(const RelationshipsClient& client,
                                                                  std::string_view search,
                                                                  std::uint64_t offset, std::uint64_t limit) {
  // The search text is trimmed of outer Unicode spaces, and the numbers go out as decimal texts,
  // as all arguments are texts.
  return rows_page(client, "HAPI_Relationships_ListAddressBookContacts",
                   {"external", std::string(qim::trim_unicode_space(search)), std::to_string(offset),
                    std::to_string(limit)});
}

qim::Result<RelationshipsPage> relationships_list_contact_requests(const RelationshipsClient& client,
                                                                      RequestDirection direction,
                                                                      std::uint64_t offset, std::uint64_t limit) {
  return rows_page(client, "HAPI_Relationships_ListContactRequests",
                   {direction == RequestDirection::Incoming ? "incoming" : "outgoing", std::to_string(offset),
                    std::to_string(limit)});
}

qim::Result<RelationshipsPage> relationships_list_relationships(const RelationshipsClient& client,
                                                                   std::uint64_t offset, std::uint64_t limit) {
  return rows_page(client, "HAPI_Relationships_ListRelationships",
                   {"all", std::to_string(offset), std::to_string(limit)});
}

}  // namespace qim_app_shared::core::relationships
