#pragma once
// After an upload the service normally pushes the changed picture or
// banner. Without a realtime connection no push comes, so when none has
// arrived 30 seconds after the upload the image is asked for and
// downloaded directly.

#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

inline constexpr auto kUploadPushWait = std::chrono::seconds(30);

/// The upload of `kind` was accepted: the wait for its push begins now.
void profile_upload_watch_start(ProfileHandles& handles, ProfileImageKind kind);
/// Every frame: ends the wait once the image arrived, or starts the direct
/// download once the wait is over and the profile slot is free.
void profile_upload_watch_step(ProfileHandles& handles);
void profile_upload_watch_clear(ProfileHandles& handles);
/// The image the service holds now for `kind` (blocking).
ProfileTaskResult profile_fetch_current_image(const core::kd_core::SessionSnapshot& session, ProfileImageKind kind);

}  // namespace qim_app_shared::pages::profile
