#pragma once
// Saving the public details: only what differs from the profile as
// loaded is sent — the contact details (after a fresh read of the basic
// profile, retried once when the service asks for it), the description,
// then the display name and handle through the identity service.

#include "core/kdCore/signed_in_session.h"
#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// Blocking: `Saved` with the updated profile, or `Failed`.
ProfileTaskResult profile_save_public_details(const core::kd_core::SessionSnapshot& session, const ProfileRows& edited,
                                              const LoadedProfile& loaded);
/// Starts the save on the profile slot; refusals open the "Profile" dialog.
void public_details_save_start(ProfileHandles& handles, const core::kd_core::SessionSnapshot& session,
                               ProfileRows rows);

}  // namespace qim_app_shared::pages::profile
