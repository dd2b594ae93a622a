/*
 * Builds the page's profile record from the service's answer and later writes a confirmed identity
 * into it. Image sources arrive without bytes, which is the state the image download looks for.
 */
#include "pages/profile/profile_replies.h"

namespace qim_app_shared::pages::profile {

LoadedProfile loaded_profile_from(core::user_profile::OwnProfile own) {
  LoadedProfile profile;
  auto& rows = profile.rows;
  rows.display_name = std::move(own.texts.display_name);
  rows.headline = std::move(own.texts.headline);
  rows.public_email = std::move(own.texts.public_email);
  rows.telephone = std::move(own.texts.telephone);
  rows.website = std::move(own.texts.website);
  rows.extra_text = std::move(own.texts.extra_text);
  rows.description = std::move(own.description);
  profile.basic_answer = core::user_profile::KeptBasicAnswer(std::move(own.basic_answer));
  profile.picture_source = std::move(own.picture);
  profile.banner_source = std::move(own.banner);
  profile.banner_anchor = own.banner_anchor;
  return profile;
}

void loaded_profile_apply_identity(LoadedProfile& profile, const PublicIdentity& identity) {
  profile.rows.display_name = identity.display_name;
  profile.rows.chosen_handle.reset();
  // Without a kept basic answer, only the rows take the new names.
  if (profile.basic_answer) profile.basic_answer->apply_identity(identity.handle, identity.display_name);
  // Once this is set, the header sync from the session stops replacing the display name.
  profile.rows.public_identity = identity;
}

}  // namespace qim_app_shared::pages::profile
