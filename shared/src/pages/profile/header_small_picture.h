#pragma once
// The drawer header's small picture: started each frame when the header's
// account has a small-picture answer whose picture is not cached yet, and
// paused for 30 seconds after a failed download of the same picture.

#include <string>
#include <utility>
#include <vector>

#include "pages/profile/profile_handles.h"

namespace qim_app_shared::pages::profile {

inline constexpr int kHeaderPictureRetrySeconds = 30;

/// "Accept", then the token under its header (default "x-tavik-token") and
/// also as "X-Media-Token" unless that is its header already.
std::vector<std::pair<std::string, std::string>> header_picture_headers(const ProfileImageSource& source);
/// A pushed change of the own picture: the cached small picture is kept on
/// show until the new one has loaded, which starts without waiting out a
/// failure's pause.
void header_small_picture_changed(ProfileHandles& handles);
/// Starts the download when one is due; silent in every other case.
void header_start_small_picture_download(ProfileHandles& handles);
/// Takes a finished download: the bytes go into the picture cache, a
/// failure pauses that key. True when a result was taken.
bool header_take_small_picture_result(ProfileHandles& handles);

}  // namespace qim_app_shared::pages::profile
