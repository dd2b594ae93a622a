#pragma once
// Another user's public profile as the profile service describes it. A text
// the service leaves out (missing, empty or its absent mark) stays absent,
// so the page can show what the opener already knew instead.

#include <optional>
#include <string>
#include <vector>

#include "core/kdCore/signed_in_session.h"
#include "core/kdSockets/robj.h"
#include "core/kdSockets/service_error.h"
#include "core/user_profile/profile_image_source.h"

namespace qim_app_shared::core::user_profile {

struct PeerProfileData {
  std::optional<std::string> display_name, headline, public_email, telephone, website, description;
  std::optional<ProfileImageSource> picture, banner;
  BannerAnchor banner_anchor = kCentreAnchor;
};

/// One anchor coordinate: a decimal number, a value above 1 read as a
/// percentage, clamped to 0..1; 0.5 when missing or unreadable.
float peer_anchor_value(const std::vector<std::string>& texts, std::size_t i);

/// The profile a successful reply describes.
PeerProfileData peer_profile_decode(const kd_sockets::RObj& reply);

/// The public profile of `user_id`. Blocking.
kd_sockets::ServiceResult<PeerProfileData> user_profile_peer(const kd_core::SessionSnapshot& session,
                                                             const std::string& user_id);

}  // namespace qim_app_shared::core::user_profile
