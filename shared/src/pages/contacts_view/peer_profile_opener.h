#pragma once
// A tap on an accepted contact: the request for that contact's profile is
// left for the host (a newer tap replaces it) and the host is asked to show
// the peer profile page.

#include <array>
#include <optional>
#include <string>

#include "pages/contacts/contact_records.h"
#include "pages/contacts_view/contacts_page_context.h"

namespace qim_app_shared::pages::contacts {

/// User id, display name, detail line, picture address, picture token and
/// the header that carries the session token, all trimmed.
using PeerProfileRequest = std::array<std::string, 6>;

/// Nothing for a blank user id.
std::optional<PeerProfileRequest> peer_profile_request_from(const core::relationships::ContactPerson& person);

void contact_peer_profile_open(const core::relationships::ContactPerson& person, const ContactsPageContext& page);

/// The request waiting for the peer profile page, taken once.
std::optional<PeerProfileRequest> peer_profile_request_take();

}  // namespace qim_app_shared::pages::contacts
