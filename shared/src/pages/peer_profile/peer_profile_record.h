#pragma once
// Another user's public profile as the service describes it, with the
// fallbacks the opener already knew (the name and the detail line of the
// contact), and the decoded picture and banner.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/user_profile/peer_profile.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::peer_profile {

using profile::BannerAnchor;
using profile::ProfileImageSource;
using profile::SharedImage;

/// User id, display name, detail line, picture address, picture token and
/// token header, as the contacts page hands them over.
using PeerProfileRequest = std::array<std::string, 6>;

struct PeerProfile {
  PeerProfileRequest request;
  std::string display_name, headline, public_email, telephone, website, description;
  std::optional<ProfileImageSource> picture_source, banner_source;
  SharedImage picture_image, banner_image;
  BannerAnchor banner_anchor = profile::kCentreAnchor;
};

/// The record the service's profile describes, without images; a name or
/// headline it leaves out is the contact's as the opener showed it.
PeerProfile peer_profile_from_data(const core::user_profile::PeerProfileData& data, const PeerProfileRequest& request);

}  // namespace qim_app_shared::pages::peer_profile
