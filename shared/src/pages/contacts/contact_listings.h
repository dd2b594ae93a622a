#pragma once
// The listings the contacts page loads besides the accepted contacts:
// saved (address-book) contacts, all relationships and the contact requests
// of either direction, each one page with three counters; and the reload of
// the page's lists: the three listings together, then the two request lists.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/relationships/relationship_listings.h"
#include "core/relationships/relationships_client.h"
#include "pages/contacts/contact_records.h"

namespace qim_app_shared::pages::contacts {

inline constexpr std::uint64_t kContactsPageSize = 50;

/// One page of relationships and the reply's first three counters.
using ContactEntryPage = core::relationships::RelationshipsPage;

/// Saved contacts entered by hand matching `search` (trimmed), from `offset`.
qim::Result<ContactEntryPage> contacts_address_book_page(const core::relationships::RelationshipsClient& client,
                                                         std::string_view search, std::uint64_t offset);
/// The first page of requests in `direction`.
qim::Result<ContactEntryPage> contacts_requests_page(const core::relationships::RelationshipsClient& client,
                                                     core::relationships::RequestDirection direction);

/// The first accepted page: listed when `search` is blank, else searched.
qim::Result<core::relationships::AcceptedContactsPage> contacts_accepted_page(
    const core::relationships::RelationshipsClient& client, std::string_view search, std::uint64_t offset);

/// The incoming and outgoing requests together.
qim::Result<std::pair<std::vector<ContactEntry>, std::vector<ContactEntry>>> contacts_request_lists(
    const core::relationships::RelationshipsClient& client);

/// The page's lists afresh. With `refresh_requests` off the given request
/// lists are kept and no request list is asked for.
qim::Result<ContactLists> contacts_reload_lists(const core::relationships::RelationshipsClient& client,
                                                std::string_view search, std::vector<ContactEntry> incoming,
                                                std::vector<ContactEntry> outgoing, bool refresh_requests);

}  // namespace qim_app_shared::pages::contacts
