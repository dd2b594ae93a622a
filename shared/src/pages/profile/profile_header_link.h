#pragma once
// Keeping the drawer's profile header in step with the own profile: the
// profile it keeps for its account, the display name it shows and the
// picture cache entries of the picture and the banner.

#include <optional>

#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// The header's stored profile when it belongs to the header's signed-in user.
std::optional<LoadedProfile> header_profile_for_user(ProfileHandles& handles);
/// Stores `profile` (texts, replies, sources) for the header's user, and
/// its bytes and images in the picture cache (absent bytes remove the key).
void profile_header_apply(ProfileHandles& handles, const LoadedProfile& profile);
/// One image changed while the page holds no profile: the header's record
/// takes the source, the cache drops the kind's old picture. False without
/// a signed-in header user.
bool header_apply_image_change(ProfileHandles& handles, ProfileImageKind kind,
                               std::optional<ProfileImageSource> source, BannerAnchor anchor);

}  // namespace qim_app_shared::pages::profile
