/*
 * Asks the service for the peer first and returns its error at once if that fails. The images
 * follow one after the other, and one that has no source or can't be fetched is left unset without
 * failing the load.
 */
#include "pages/peer_profile/peer_profile_load.h"

#include "media_cdn/media_fetch.h"
#include "pages/profile/profile_picture_cache.h"

namespace qim_app_shared::pages::peer_profile {

PeerProfileLoad peer_profile_load(const core::kd_core::SessionSnapshot& session, const PeerProfileRequest& request) {
  // request[0] is the user id; the other entries serve only as fallbacks in the record.
  auto data = core::user_profile::user_profile_peer(session, request[0]);
  if (!data) return tl::unexpected(std::move(data.error()));
  PeerProfile profile = peer_profile_from_data(*data, request);
  if (profile.picture_source) {
    const auto& s = *profile.picture_source;
    if (auto bytes = media_cdn::profile_media_fetch_cached({s.url, s.token, s.token_header})) {
      profile.picture_image = profile::decode_profile_image(*bytes, kPeerPictureBound);
    }
  }
  if (profile.banner_source) {
    const auto& s = *profile.banner_source;
    if (auto bytes = media_cdn::cdn_get({s.url, s.token, s.token_header})) {
      profile.banner_image = profile::decode_profile_image(*bytes, kPeerBannerBound);
    }
  }
  return profile;
}

}  // namespace qim_app_shared::pages::peer_profile
