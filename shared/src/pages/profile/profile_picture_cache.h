#pragma once
// The drawer's picture cache as the profile uses it: encoded pictures and
// banners by key, decoded copies of them by key and bound ("<key>::fit:<bound>"),
// and a least-recently-used limit on the encoded entries. Every function
// expects the cache's cell to be locked by the caller.

#include <optional>
#include <string>
#include <string_view>

#include "core/kdCore/header_profile/profile_cell.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::profile {

using core::kd_core::PictureCache;

std::string profile_picture_key(std::string_view user_id);
std::string profile_banner_key(std::string_view user_id);
std::string profile_small_picture_key(std::string_view user_id);
/// The key of `key`'s decoded copy for `bound`.
std::string decoded_picture_key(std::string_view key, std::uint32_t bound);

/// Stores bytes under a non-blank key (empty bytes change nothing), drops the
/// key's older decoded copies, adds `image` as its copy for `bound`, and
/// evicts the least recently used keys beyond the cache's limit.
void picture_cache_store(PictureCache& cache, std::string_view key, std::string bytes, std::uint32_t bound,
                         SharedImage image);
/// Removes a key with its decoded copies; other keys keep their order.
void picture_cache_remove(PictureCache& cache, std::string_view key);
/// Drops the decoded copies of `key` (the key itself and "<key>::…").
void picture_cache_evict_decoded(PictureCache& cache, std::string_view key);
/// The decoded copy for `bound`, decoding and keeping it when missing.
SharedImage picture_cache_decoded(PictureCache& cache, std::string_view key, std::uint32_t bound);
/// True when the encoded map holds a non-blank key (its use order unchanged).
bool picture_cache_contains(const PictureCache& cache, std::string_view key);

/// Decodes encoded image bytes to fit `bound`; none when they do not decode.
SharedImage decode_profile_image(std::string_view bytes, std::uint32_t bound);

}  // namespace qim_app_shared::pages::profile
