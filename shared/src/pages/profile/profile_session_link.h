#pragma once
// The signed-in session's side of the own profile: the drawer header's
// account record and stored profile refreshed from the session's cached
// answers.

#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// The header takes the session's account texts; its stored profile takes
/// the session's cached basic answer (the display name only while no
/// confirmed identity names it).
void sync_profile_header_from_session(ProfileHandles& handles);

}  // namespace qim_app_shared::pages::profile
