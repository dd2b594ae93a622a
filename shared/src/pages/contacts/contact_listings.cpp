/*
 * Loads the lists of the contacts page from the relationships client, one page at a time. A reload
 * runs in two stages: accepted contacts, relationships and address book together, then, if wanted,
 * the incoming and outgoing requests together. An error in either stage is returned in place of
 * the lists, so a caller never gets a partly filled result.
 */
#include "pages/contacts/contact_listings.h"

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "pages/contacts/joined_requests.h"

namespace qim_app_shared::pages::contacts {

namespace rel = core::relationships;
using rel::RelationshipsClient;

qim::Result<ContactEntryPage> contacts_address_book_page(const RelationshipsClient& client, std::string_view search,
                                                         std::uint64_t offset) {
  return rel::relationships_list_address_book(client, search, offset, kContactsPageSize);
}

// The offset is fixed at 0, so this asks for at most `kContactsPageSize` requests in a direction
// and offers no way to reach later ones.
qim::Result<ContactEntryPage> contacts_requests_page(const RelationshipsClient& client,
                                                     rel::RequestDirection direction) {
  return rel::relationships_list_contact_requests(client, direction, 0, kContactsPageSize);
}

qim::Result<rel::AcceptedContactsPage> contacts_accepted_page(const RelationshipsClient& client,
                                                              std::string_view search, std::uint64_t offset) {
  // A search of spaces alone becomes empty and takes the plain listing, while " ann " is searched
  // as "ann".
  const std::string_view query = qim::trim_unicode_space(search);
  if (query.empty()) return rel::relationships_list_accepted_contacts(client, offset, kContactsPageSize);
  return rel::relationships_search_accepted_contacts(client, query, offset, kContactsPageSize);
}

qim::Result<std::pair<std::vector<ContactEntry>, std::vector<ContactEntry>>> contacts_request_lists(
    const RelationshipsClient& client) {
  // The client is captured by value, so the two requests don't depend on the caller's reference.
  auto both = run_together<ContactEntryPage, ContactEntryPage>(
      [client] { return contacts_requests_page(client, rel::RequestDirection::Incoming); },
      [client] { return contacts_requests_page(client, rel::RequestDirection::Outgoing); });
  if (!both) return tl::unexpected(both.error());
  auto& [incoming, outgoing] = *both;
  return std::pair{std::move(incoming.entries), std::move(outgoing.entries)};
}

qim::Result<ContactLists> contacts_reload_lists(const RelationshipsClient& client, std::string_view search,
                                                std::vector<ContactEntry> incoming,
                                                std::vector<ContactEntry> outgoing, bool refresh_requests) {
  // An owned string and not a view, since the requests below carry copies of it. Trimming once
  // gives the accepted contacts and the address book the same query.
  const std::string query(qim::trim_unicode_space(search));
  auto first = run_together<rel::AcceptedContactsPage, ContactEntryPage, ContactEntryPage>(
      [client, query] { return contacts_accepted_page(client, query, 0); },
      [client] { return rel::relationships_list_relationships(client, 0, kContactsPageSize); },
      [client, query] { return contacts_address_book_page(client, query, 0); });
  if (!first) return tl::unexpected(first.error());
  // These names refer into `first`, so the moves below take the entries out of the replies without
  // copying them.
  auto& [accepted, relationships, address_book] = *first;

  ContactLists lists;
  lists.accepted_total = accepted.total;
  lists.accepted = contact_name_records_build(std::move(accepted.entries));
  lists.relationships = std::move(relationships.entries);
  lists.address_book_total = address_book.total;
  lists.address_book = std::move(address_book.entries);
  // Reached only when the first three listings succeeded. A failure here discards those as well.
  // Without a refresh, the caller's request lists are moved through unchanged.
  if (refresh_requests) {
    auto requests = contacts_request_lists(client);
    if (!requests) return tl::unexpected(requests.error());
    lists.incoming = std::move(requests->first);
    lists.outgoing = std::move(requests->second);
  } else {
    lists.incoming = std::move(incoming);
    lists.outgoing = std::move(outgoing);
  }
  return lists;
}

}  // namespace qim_app_shared::pages::contacts
