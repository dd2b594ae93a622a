/*
 * Writes public profiles for three of the demo's contacts and returns their ids in the order
 * written. Robin's goes under the id the caller passes, Sam's and Kai's under fixed ids.
 */
#include "testing/local_services/demo_peer_posts.h"

#include "testing/local_services/demo_profile.h"

namespace tavik::testing {

namespace {
// These must match the ids in seed_demo_relationships; otherwise the profiles would belong to
// users who are not the demo's contacts.
constexpr const char* kSamUuid = "00000000-0000-4000-8000-00000000c0a1";
constexpr const char* kKaiUuid = "00000000-0000-4000-8000-00000000c0a2";
}  // namespace

std::vector<std::string> seed_demo_peers(FakeOwnProfileService& profiles, const std::string& sharer_uuid) {
  FakeOwnProfile robin;
  robin.handle = "robin.vale";
  robin.display_name = "Robin Vale";
  robin.headline = "Runs the team calendar";
  robin.website = "https://tavik.cal/robin";
  // The same blend as Robin's smaller picture among the relationships.
  robin.picture = demo_png(256, 256, 0x2E7D5B, 0xA8D8B9);
  robin.banner = demo_png(1024, 256, 0x6A3D9A, 0xF4C2C2);  // a violet dusk
  robin.banner_anchor_y = "0.3";
  profiles.set_profile(sharer_uuid, robin);
  FakeOwnProfile sam;
  sam.handle = "sam.reed";
  sam.display_name = "Sam Reed";
  sam.telephone = "+44 20 7946 0000";
  sam.picture = demo_png(256, 256, 0x8E3B2F, 0xF2B8A0);
  sam.banner = demo_png(1024, 256, 0xC9A227, 0x3B5F2B);
  profiles.set_profile(kSamUuid, sam);
  // Kai has no picture or banner, so one contact covers the profile without images.
  FakeOwnProfile kai;
  kai.handle = "kai.moss";
  kai.display_name = "Kai Moss";
  kai.description = "Weekend hikes and early meetings.";
  profiles.set_profile(kKaiUuid, kai);
  return {sharer_uuid, kSamUuid, kKaiUuid};
}

}  // namespace tavik::testing
