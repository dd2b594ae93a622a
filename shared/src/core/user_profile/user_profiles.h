#pragma once
// A user's profile as the services' rows carry it (a notification's or a
// realtime event's actor).

#include <array>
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

}  // namespace qim_app_shared::core::user_profile
