#pragma once
// The profile cell of the signed-in account: who is signed in (for the
// drawer's header), the profile record last loaded for them, and a small
// cache of their pictures. The header profile load refreshes it from the
// signed-in session; the app menu and the profile pages read it. Every
// access is a copy or a single map operation under its lock.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qim::vantrel_image {
struct RgbaImage;
}

namespace qim_app_shared::core::kd_core {

using SharedImage = std::shared_ptr<const qim::vantrel_image::RgbaImage>;

/// The signed-in account as the drawer's header shows it.
struct ProfileHeader {
  std::string owner_key;
  /// The first eight texts of the signed-in session, in its order.
  std::vector<std::string> credentials;
  std::string account_text;
  std::vector<std::string> user_state, system_role, user_type, user_level;
  std::string second_account_text;
  std::int32_t account_number = 0;
  std::uint8_t account_flag = 0;

  /// Signed in: credential texts 1, 2 and 3 are all present.
  bool signed_in() const;
  bool operator==(const ProfileHeader&) const = default;
};

/// The profile last loaded for an account.
struct CachedProfile {
  std::string owner_key;
  std::string name;
  std::string handle;
  bool operator==(const CachedProfile&) const = default;
};

/// Encoded pictures by key, with a recency queue, and decoded images by key.
struct PictureCache {
  std::deque<std::string> recency;  // oldest first
  std::map<std::string, std::string> encoded;
  std::map<std::string, SharedImage> decoded;
  std::size_t limit = 40;
};

/// Encoded bytes under `key`, moving it to the newest end; none for a blank key or a miss.
std::optional<std::string> picture_cache_get(PictureCache& cache, std::string_view key);
/// Stores a decoded image under a non-blank key, replacing one stored there; never evicts.
void picture_cache_insert(PictureCache& cache, std::string_view key, SharedImage image);
/// The decoded image under a non-blank key.
SharedImage picture_cache_image_get(const PictureCache& cache, std::string_view key);

/// The trimmed name when it is not blank, else "@" and the handle without its leading at signs.
std::string profile_display_name(std::string_view name, std::string_view handle);

class ProfileCell {
 public:
  std::optional<ProfileHeader> header_snapshot();
  std::optional<CachedProfile> cached_profile_clone();
  void set_header(std::optional<ProfileHeader> header);
  void set_cached_profile(std::optional<CachedProfile> profile);

  /// Runs `fn` with the picture cache under the cell's lock.
  template <class Fn>
  auto with_pictures(Fn&& fn) {
    std::lock_guard lock(m_mutex);
    return fn(m_pictures);
  }

 private:
  std::mutex m_mutex;
  std::optional<ProfileHeader> m_header;
  std::optional<CachedProfile> m_cached;
  PictureCache m_pictures;
};

using ProfileCellRef = std::shared_ptr<ProfileCell>;

/// The signed-in account's name as the program shows it: the loaded
/// profile's name (or its handle), else the session's fourth credential;
/// empty while neither is known.
std::string profile_cell_display_name(ProfileCell& cell);

}  // namespace qim_app_shared::core::kd_core
