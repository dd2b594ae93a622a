#pragma once
// User profiles as the sharing dialog, contacts and profile pages list them,
// with each one's picture fetched through the session's media cache.

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace qim_app_shared::core::user_profile {

/// Fourteen texts in a backend row's column order; text 3 is the picture
/// address and text 10 the media token.
struct UserProfileRecord {
  std::array<std::string, 14> texts;
  static UserProfileRecord from_row(const std::vector<std::string>& row);
  const std::string& picture_url() const { return texts[3]; }
  const std::string& media_token() const { return texts[10]; }
};

struct UserProfileEntry {
  UserProfileRecord record;
  std::vector<std::string> rest;
  std::optional<std::string> picture;
};

/// Fills every entry's picture, one download at a time, in list order.
void user_profiles_fetch(std::vector<UserProfileEntry>& entries);

}  // namespace qim_app_shared::core::user_profile
