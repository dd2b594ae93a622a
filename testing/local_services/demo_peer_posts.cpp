#include "testing/local_services/demo_peer_posts.h"

#include "testing/local_services/demo_profile.h"

namespace tavik::testing {

void seed_demo_peers(FakePeerProfiles& peers, const std::string& sharer_uuid) {
  FakePeer robin;
  robin.display_name = "Robin Vale";
  robin.headline = "Runs the team calendar";
  robin.website = "https://tavik.cal/robin";
  robin.picture = demo_png(256, 256, 0x2E7D5B, 0xA8D8B9);
  robin.banner = demo_png(1024, 256, 0x6A3D9A, 0xF4C2C2);  // a violet dusk
  robin.anchor_y = "0.3";
  peers.set_peer(sharer_uuid, robin);
  FakePeer sam;
  sam.display_name = "Sam Reed";
  sam.telephone = "+44 20 7946 0000";
  sam.picture = demo_png(256, 256, 0x8E3B2F, 0xF2B8A0);
  sam.banner = demo_png(1024, 256, 0xC9A227, 0x3B5F2B);
  peers.set_peer("00000000-0000-4000-8000-00000000c0a1", sam);
  FakePeer kai;
  kai.display_name = "Kai Moss";
  kai.description = "Weekend hikes and early meetings.";
  peers.set_peer("00000000-0000-4000-8000-00000000c0a2", kai);
}

}  // namespace tavik::testing
