#pragma once
// The picture and the banner of the own profile after the load: fetching
// a missing one, applying a download, a deletion, or a change the service
// pushed. Image events never touch the texts being edited.

#include "base/error.h"
#include "core/user_profile/own_profile_replies.h"
#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

/// Starts the download of the first image whose source is known and whose
/// bytes are missing (the picture before the banner). Refused while a task
/// runs or a result waits; nothing to fetch is no error.
qim::Result<void> profile_start_image_download(ProfileHandles& handles);
void profile_apply_image_downloaded(ProfileHandles& handles, ImageDownloaded downloaded);
/// True when the page or the header changed.
bool profile_apply_image_deleted(ProfileHandles& handles, ProfileImageKind kind);
bool profile_apply_image_push(ProfileHandles& handles, ProfileImageKind kind, std::optional<ProfileImageSource> source,
                              BannerAnchor anchor);
/// A pushed picture or banner change or deletion of the signed-in account;
/// true when it was handled.
bool profile_dispatch_media_push(ProfileHandles& handles, core::user_profile::ProfileMediaPush change);

}  // namespace qim_app_shared::pages::profile
