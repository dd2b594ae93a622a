/*
 * Sends relationship operations for one session and reads pages of accepted contacts from the
 * replies. Every operation goes through relationships_call, which refuses a signed-out session and
 * hands the rest to the calendar service's request code. The row and counter readers also serve
 * the other relationship listings, so a change to them reaches those pages too.
 */
#include "core/relationships/relationships_client.h"

#include "base/unicode_space.h"
#include "core/horlane/client.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::relationships {
namespace {

namespace kd = kd_sockets;

qim::Result<AcceptedContactsPage> contact_page(const RelationshipsClient& client, std::string_view operation,
                                               Texts arguments) {
  auto reply = relationships_call(client, operation, std::move(arguments), {});
  if (!reply) return tl::unexpected(reply.error());
  return relationships_parse_contact_page(*reply);
}

}  // namespace

// The client keeps the session snapshot and the configuration it was made with, so a session
// signed in later needs a new client.
RelationshipsClient relationships_client(kd_core::SessionSnapshot session) {
  return RelationshipsClient{std::move(session), kd::backend_config()};
}

qim::Result<kd::RObj> relationships_call(const RelationshipsClient& client, std::string_view operation,
                                         Texts arguments, Rows rows) {
  // Checked before the request is built, so a signed-out snapshot fails here and nothing is sent.
  if (!client.session.signed_in()) return qim::fail("Relationships client is not authenticated");
  // Relationship operations share the calendar service's plain request path:
  // never journaled, no lock, and none of them moves the calendar counter.
  const horlane::HorlaneClient plain{client.session, std::nullopt, client.config};
  return horlane::horlane_call_once(plain, operation, std::move(arguments), std::move(rows), {});
}

// Reads texts 0 to 3 and then 10, passing over 4 to 9. The order must match the fields of
// ContactPerson.
ContactPerson contact_person_from_row(const Texts& row) {
  const auto text = [&row](std::size_t i) { return horlane::text_at(row, i); };
  return ContactPerson{text(0), text(1), text(2), text(3), text(10)};
}

// A counter that is missing or is not a number reads as 0 and does not fail the page: {"12", "x"}
// gives 12, 0 and 0 for the first three.
std::uint64_t relationships_counter(const Texts& p3, std::size_t index) {
  if (index >= p3.size()) return 0;
  return kd::parse_unsigned_decimal(p3[index]).value_or(0);
}

AcceptedContactsPage relationships_parse_contact_page(const kd::RObj& reply) {
  AcceptedContactsPage page;
  page.total = relationships_counter(reply.p3, 0);
  page.offset = relationships_counter(reply.p3, 1);
  page.limit = relationships_counter(reply.p3, 2);
  page.entries.reserve(reply.p4.size());
  // Only the person comes from the row; the second member of each contact starts without a value.
  for (const auto& row : reply.p4) page.entries.push_back(AcceptedContact{contact_person_from_row(row), std::nullopt});
  return page;
}

qim::Result<AcceptedContactsPage> relationships_list_accepted_contacts(const RelationshipsClient& client,
                                                                       std::uint64_t offset, std::uint64_t limit) {
  return contact_page(client, "HAPI_Relationships_ListAcceptedContacts",
                      {std::to_string(offset), std::to_string(limit)});
}

qim::Result<AcceptedContactsPage> relationships_search_accepted_contacts(const RelationshipsClient& client,
                                                                         std::string_view query,
                                                                         std::uint64_t offset, std::uint64_t limit) {
  // The trimmed query goes before the offset and limit. A query of spaces alone is still sent, as
  // an empty text.
  return contact_page(client, "HAPI_Relationships_SearchAcceptedContacts",
                      {std::string(qim::trim_unicode_space(query)), std::to_string(offset), std::to_string(limit)});
}

}  // namespace qim_app_shared::core::relationships
