#include "testing/local_services/profile_sharing.h"

#include "testing/local_services/local_services.h"

namespace tavik::testing {

void publish_profile(LocalServices& services, const std::string& user_uuid) {
  const FakeOwnProfile own = services.profile->profile(user_uuid);
  FakePeer peer;
  peer.display_name = own.display_name;
  peer.headline = own.headline;
  peer.public_email = own.public_email;
  peer.telephone = own.telephone;
  peer.website = own.website;
  peer.description = own.description;
  peer.picture = own.picture;
  peer.banner = own.banner;
  peer.anchor_x = own.banner_anchor_x;
  peer.anchor_y = own.banner_anchor_y;
  services.peers->set_peer(user_uuid, std::move(peer));
}

}  // namespace tavik::testing
