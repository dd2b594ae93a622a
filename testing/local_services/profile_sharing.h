#pragma once
// One profile per person: what a user keeps on their own profile is what
// others see of them. The local services answer a user's own profile and
// the profile others open of them from different fakes; the second is a
// copy of the first.

#include <string>

namespace tavik::testing {

struct LocalServices;

/// The profile others open of `user_uuid` becomes a copy of the user's own.
void publish_profile(LocalServices& services, const std::string& user_uuid);

}  // namespace tavik::testing
