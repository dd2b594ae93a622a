#pragma once
// Loading the own profile in the background: the whole profile, the public
// identity and the small picture at once, then the picture and the banner
// from the media service, falling back to the dedicated picture and banner
// operations when the whole profile named no usable image.

#include <memory>

#include "base/error.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::profile {

inline constexpr const char* kNetworkLogTarget = "qim_app_shared::pages::profile::network";

/// Blocking: the load for `session`, `LoadedProfile` or `Failed`.
ProfileTaskResult profile_load(const core::kd_core::SessionSnapshot& session);
/// Starts the load in `slot` ("Loading profile..."); refused while a task runs.
qim::Result<void> profile_start_load(const std::shared_ptr<ProfileTaskSlot>& slot,
                                     const core::kd_core::SessionSnapshot& session);

}  // namespace qim_app_shared::pages::profile
