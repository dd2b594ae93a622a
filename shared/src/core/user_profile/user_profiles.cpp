#include "core/user_profile/user_profiles.h"

#include "core/kdSockets/text_util.h"

namespace qim_app_shared::core::user_profile {

UserProfileRecord UserProfileRecord::from_row(const std::vector<std::string>& row) {
  UserProfileRecord r;
  for (std::size_t i = 0; i < r.texts.size() && i < row.size(); ++i) r.texts[i] = row[i];
  return r;
}

void user_profiles_fetch(std::vector<UserProfileEntry>& entries, const PictureFetch& fetch) {
  for (auto& entry : entries) {
    std::string_view url = kd_sockets::trim_unicode(entry.record.picture_url());
    if (url.empty()) {
      entry.picture.reset();
      continue;
    }
    entry.picture = fetch(std::string(url), std::string(kd_sockets::trim_unicode(entry.record.media_token())));
  }
}

}  // namespace qim_app_shared::core::user_profile
