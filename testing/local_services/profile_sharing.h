#pragma once
// One profile per person: what a user changes on their own profile is what
// others see of them. The local services keep a user's public profile, the
// profile their contacts open and the name and picture of their contact
// rows in different fakes; after each change these follow the user's own
// profile, and the people who list the user are told so that their lists
// reload.

#include <string>

#include "testing/fake_services/fake_server.h"

namespace tavik::testing {

struct LocalServices;

/// The profile others open of `user_uuid` becomes a copy of the user's own.
void publish_profile(LocalServices& services, const std::string& user_uuid);

/// After a request on the main port was answered: a confirmed display name
/// (the identity service's) becomes the profile's and the contact rows'; a
/// saved detail, picture or banner reaches the profile others open; a new
/// or removed picture reaches the contact rows.
void share_profile_change(LocalServices& services, const HttpRequestRecord& request, const HttpReply& reply);

}  // namespace tavik::testing
