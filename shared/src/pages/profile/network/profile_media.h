#pragma once
// Fetching one profile image a reply or push named, and decoding it to its
// kind's bound. Blocking.

#include "base/error.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::profile {

qim::Result<std::string> profile_media_get(const ProfileImageSource& source);

}  // namespace qim_app_shared::pages::profile
