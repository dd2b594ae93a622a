#include "core/kdCore/header_profile/profile_cell.h"

#include <algorithm>

#include "base/unicode_space.h"

namespace qim_app_shared::core::kd_core {

bool ProfileHeader::signed_in() const {
  return credentials.size() >= 3 && !credentials[0].empty() && !credentials[1].empty() && !credentials[2].empty();
}

std::optional<std::string> picture_cache_get(PictureCache& cache, std::string_view key) {
  if (qim::trim_unicode_space(key).empty() || cache.encoded.empty()) return std::nullopt;
  auto found = cache.encoded.find(std::string(key));
  if (found == cache.encoded.end()) return std::nullopt;
  std::erase(cache.recency, found->first);
  cache.recency.push_back(found->first);
  return found->second;
}

void picture_cache_insert(PictureCache& cache, std::string_view key, SharedImage image) {
  if (qim::trim_unicode_space(key).empty()) return;
  cache.decoded[std::string(key)] = std::move(image);
}

SharedImage picture_cache_image_get(const PictureCache& cache, std::string_view key) {
  if (qim::trim_unicode_space(key).empty() || cache.decoded.empty()) return nullptr;
  auto found = cache.decoded.find(std::string(key));
  return found == cache.decoded.end() ? nullptr : found->second;
}

std::string profile_display_name(std::string_view name, std::string_view handle) {
  const std::string_view trimmed = qim::trim_unicode_space(name);
  if (!trimmed.empty()) return std::string(trimmed);
  std::string_view h = qim::trim_unicode_space(handle);
  while (!h.empty() && h.front() == '@') h.remove_prefix(1);
  return h.empty() ? std::string() : "@" + std::string(h);
}

std::optional<ProfileHeader> ProfileCell::header_snapshot() {
  std::lock_guard lock(m_mutex);
  return m_header;
}

std::optional<CachedProfile> ProfileCell::cached_profile_clone() {
  std::lock_guard lock(m_mutex);
  return m_cached;
}

void ProfileCell::set_header(std::optional<ProfileHeader> header) {
  std::lock_guard lock(m_mutex);
  m_header = std::move(header);
}

void ProfileCell::set_cached_profile(std::optional<CachedProfile> profile) {
  std::lock_guard lock(m_mutex);
  m_cached = std::move(profile);
}

std::string profile_cell_display_name(ProfileCell& cell) {
  if (const auto cached = cell.cached_profile_clone()) return profile_display_name(cached->name, cached->handle);
  const auto header = cell.header_snapshot();
  if (header && header->credentials.size() > 3) return profile_display_name(header->credentials[3], {});
  return {};
}

}  // namespace qim_app_shared::core::kd_core
