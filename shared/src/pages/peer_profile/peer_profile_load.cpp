#include "pages/peer_profile/peer_profile_load.h"

#include "core/kdSockets/replies.h"
#include "core/kdCore/request/kd_request.h"
#include "media_cdn/media_fetch.h"
#include "pages/profile/profile_picture_cache.h"

namespace qim_app_shared::pages::peer_profile {

namespace ks = core::kd_sockets;

client_task::TaskResult<PeerProfile> peer_profile_load(const core::kd_core::SessionSnapshot& session,
                                                       const PeerProfileRequest& request) {
  ks::RObj envelope;
  envelope.p3 = {request[0]};
  auto reply = ks::kd_request(session, std::move(envelope), "API_PeerProfile");
  if (!reply) return tl::unexpected(reply.error().message);
  if (reply->req != "API_PeerProfile" || reply->p1 != "Success") {
    return tl::unexpected("API_PeerProfile failed: " + ks::robj_failure_text(*reply, "Profile could not be loaded."));
  }
  PeerProfile profile = peer_profile_from_reply(*reply, request);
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
