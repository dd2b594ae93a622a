#include "core/user_profile/user_profiles.h"

namespace qim_app_shared::core::user_profile {

UserProfileRecord UserProfileRecord::from_row(const std::vector<std::string>& row) {
  UserProfileRecord r;
  for (std::size_t i = 0; i < r.texts.size() && i < row.size(); ++i) r.texts[i] = row[i];
  return r;
}

}  // namespace qim_app_shared::core::user_profile
