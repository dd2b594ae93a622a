#pragma once
// Downloading one profile picture with the headers its profile answer
// names, and asking whether the session's picture cache already holds a
// key. The address and the headers come from a reply, so they get the
// media downloads' checks: https only, header names that cannot reframe the
// request (nor Host or Authorization), values without line breaks or NUL,
// and the media size cap. Addresses appear in texts without their query.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/kdSockets/client_task/task_slot.h"

namespace qim_app_shared::session_cache {

struct ProfileImageDownload {
  std::string url;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string cache_key;
};

/// The cache key with the picture's bytes.
using ProfileImage = std::pair<std::string, std::string>;
using ProfileImageSlot = client_task::TaskSlot<ProfileImage>;

/// Blocking; errors are the texts the slot keeps.
client_task::TaskResult<ProfileImage> profile_image_download(const ProfileImageDownload& download);
/// The task body: the download's outcome goes into `slot` for `generation`.
void profile_image_download_task(ProfileImageDownload download, std::shared_ptr<ProfileImageSlot> slot,
                                 std::uint64_t generation);

/// True when `key` is not blank and names an entry byte for byte.
bool session_cache_contains(const std::unordered_map<std::string, std::string>& cache, const std::string& key);

}  // namespace qim_app_shared::session_cache
