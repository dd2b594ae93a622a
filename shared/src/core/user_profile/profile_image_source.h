#pragma once
// Where a profile picture or banner is fetched from: its address, and the
// media token sent in the named header.

#include <array>
#include <string>

namespace qim_app_shared::core::user_profile {

inline constexpr const char* kDefaultTokenHeader = "x-tavik-token";

struct ProfileImageSource {
  std::string url;
  std::string token;
  std::string token_header = kDefaultTokenHeader;
  bool operator==(const ProfileImageSource&) const = default;
};

/// The banner's focus point, each coordinate 0..1.
using BannerAnchor = std::array<float, 2>;
inline constexpr BannerAnchor kCentreAnchor{0.5f, 0.5f};

}  // namespace qim_app_shared::core::user_profile
