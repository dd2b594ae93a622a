#pragma once
// Another user's public profile as the service describes it, with the
// fallbacks the opener already knew (the name and the detail line of the
// contact), and the decoded picture and banner.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/kdSockets/robj.h"
#include "pages/profile/profile_state.h"

namespace qim_app_shared::pages::peer_profile {

using profile::BannerAnchor;
using profile::ProfileImageSource;
using profile::SharedImage;
using Texts = std::vector<std::string>;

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

/// The source at `url_at` and `token_at`; none when the address is missing or blank.
std::optional<ProfileImageSource> image_source_from_reply(const Texts& p3, std::size_t url_at, std::size_t token_at);
/// One anchor coordinate: a decimal number, a value above 1 read as a
/// percentage, clamped to 0..1; 0.5 when missing or unreadable.
float peer_anchor_value(const Texts& p3, std::size_t i);
/// The record a successful reply describes, without images.
PeerProfile peer_profile_from_reply(const core::kd_sockets::RObj& reply, const PeerProfileRequest& request);

}  // namespace qim_app_shared::pages::peer_profile
