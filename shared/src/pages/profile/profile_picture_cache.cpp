/*
 * Stores encoded images, their decoded copies and their order of use in one cache that the caller
 * has locked. Storing a key replaces its bytes, drops its stale decoded copies and moves it to the
 * back of the order; the front is evicted first. Reading a decoded copy decodes on demand and
 * keeps the outcome for the next call with the same bound.
 */
#include "pages/profile/profile_picture_cache.h"

#include <algorithm>
#include <span>

#include "core/kdSockets/text_util.h"
#include "vantrel_image_processing/image_source.h"

namespace qim_app_shared::pages::profile {

namespace ks = core::kd_sockets;
namespace ip = qim::vantrel_image_processing;

std::string profile_picture_key(std::string_view user_id) { return "profile-pic:" + std::string(user_id); }
std::string profile_banner_key(std::string_view user_id) { return "profile-banner:" + std::string(user_id); }
std::string profile_small_picture_key(std::string_view user_id) { return "profile-small-pic:" + std::string(user_id); }

// For example, "profile-pic:7" with bound 512 becomes "profile-pic:7::fit:512".
std::string decoded_picture_key(std::string_view key, std::uint32_t bound) {
  return std::string(key) + "::fit:" + std::to_string(bound);
}

void picture_cache_evict_decoded(PictureCache& cache, std::string_view key) {
  // The "::" keeps longer ids apart: evicting "profile-pic:1" must not touch
  // "profile-pic:12::fit:512".
  const std::string prefix = std::string(key) + "::";
  std::erase_if(cache.decoded, [&](const auto& entry) {
    return entry.first == key || std::string_view(entry.first).starts_with(prefix);
  });
}

void picture_cache_store(PictureCache& cache, std::string_view key, std::string bytes, std::uint32_t bound,
                         SharedImage image) {
  if (ks::is_blank(key) || bytes.empty()) return;
  const std::string k(key);
  cache.encoded[k] = std::move(bytes);
  // Has to run before the new image is added, or it would drop that one too.
  picture_cache_evict_decoded(cache, k);
  if (image) cache.decoded[decoded_picture_key(k, bound)] = std::move(image);
  // Removing the old position first keeps each key in the order once.
  std::erase(cache.recency, k);
  cache.recency.push_back(k);
  // With a limit of 2 and the order a, b, storing c makes three entries, so a is evicted with its
  // decoded copies.
  while (cache.encoded.size() > cache.limit && !cache.recency.empty()) {
    // A copy, because pop_front destroys the element.
    const std::string oldest = cache.recency.front();
    cache.recency.pop_front();
    cache.encoded.erase(oldest);
    picture_cache_evict_decoded(cache, oldest);
  }
}

void picture_cache_remove(PictureCache& cache, std::string_view key) {
  if (ks::is_blank(key)) return;
  const std::string k(key);
  cache.encoded.erase(k);
  picture_cache_evict_decoded(cache, k);
  std::erase(cache.recency, k);
}

bool picture_cache_contains(const PictureCache& cache, std::string_view key) {
  return !ks::is_blank(key) && cache.encoded.count(std::string(key)) > 0;
}

SharedImage decode_profile_image(std::string_view bytes, std::uint32_t bound) {
  if (bytes.empty()) return nullptr;
  auto span = std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  auto decoded = ip::decode_image_source_bounded(span, bound, ip::ImageOrigin::Network);
  return decoded ? *decoded : nullptr;
}

SharedImage picture_cache_decoded(PictureCache& cache, std::string_view key, std::uint32_t bound) {
  if (ks::is_blank(key)) return nullptr;
  const std::string decoded_key = decoded_picture_key(key, bound);
  // A hit returns here and leaves the order of use unchanged.
  if (auto found = cache.decoded.find(decoded_key); found != cache.decoded.end()) return found->second;
  auto bytes = core::kd_core::picture_cache_get(cache, key);
  if (!bytes) return nullptr;
  auto image = decode_profile_image(*bytes, bound);
  // A failed decode is not remembered, so the next call tries again.
  if (image) cache.decoded[decoded_key] = image;
  return image;
}

}  // namespace qim_app_shared::pages::profile
