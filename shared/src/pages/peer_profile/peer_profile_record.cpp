/*
 * Copies the service's answer into a fresh record and passes on the image sources, which the
 * loader turns into images.
 */
#include "pages/peer_profile/peer_profile_record.h"

#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"

namespace qim_app_shared::pages::peer_profile {

namespace ks = core::kd_sockets;

PeerProfile peer_profile_from_data(const core::user_profile::PeerProfileData& data,
                                   const PeerProfileRequest& request) {
  PeerProfile p;
  p.request = request;
  const std::string fallback_name(qim::trim_unicode_space(request[1]));
  // Only an absent name falls back; one sent blank stays blank here. With an id of "u-9" and a
  // contact name of three spaces, the trimmed name is empty, so "u-9" is used.
  p.display_name = data.display_name.value_or(fallback_name.empty() ? request[0] : fallback_name);
  p.headline = data.headline.value_or(std::string(qim::trim_unicode_space(request[2])));
  p.public_email = data.public_email.value_or("");
  p.telephone = data.telephone.value_or("");
  p.website = data.website.value_or("");
  p.description = data.description.value_or("");
  p.picture_source = data.picture;
  p.banner_source = data.banner;
  p.banner_anchor = data.banner_anchor;
  return p;
}

}  // namespace qim_app_shared::pages::peer_profile
