#pragma once
// User profiles as the sharing dialog, contacts and profile pages list them,
// with each one's picture fetched through the fetch the caller passes (the
// session's media cache in the application).

#include <array>
#include <functional>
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

/// Downloads one picture from its trimmed address with its trimmed media
/// token; nothing on any failure.
using PictureFetch = std::function<std::optional<std::string>(const std::string& url, const std::string& token)>;

/// Fills every entry's picture, one download at a time, in list order; an
/// entry without a picture address gets none.
void user_profiles_fetch(std::vector<UserProfileEntry>& entries, const PictureFetch& fetch);

}  // namespace qim_app_shared::core::user_profile
