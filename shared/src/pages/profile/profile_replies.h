#pragma once
// The own profile as the page keeps it, from the profile service's answers,
// and the readers of pushed picture changes the page and the realtime
// events share.

#include "core/user_profile/own_profile_replies.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::profile {

using core::user_profile::banner_anchor_from_list;
using core::user_profile::image_source_from_push;
using core::user_profile::small_picture_reply_from_push;

/// The page's record of the service's whole profile (no identity, no bytes).
LoadedProfile loaded_profile_from(core::user_profile::OwnProfile profile);
/// The display name and handle of a confirmed identity, into the rows and
/// the kept basic answer's name entries.
void loaded_profile_apply_identity(LoadedProfile& profile, const PublicIdentity& identity);

}  // namespace qim_app_shared::pages::profile
