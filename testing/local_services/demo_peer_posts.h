#pragma once
// The profile service's picture edits and deletions, the contacts' public
// profiles and the two post feeds on the local services' main port. An
// uploaded picture or banner is pushed to its owner through the
// notification service; the demo's accepted contacts get profiles with a
// picture and a banner, and both feeds are filled.

#include <string>

#include "testing/fake_notifications/fake_notification_service.h"
#include "testing/fake_profile/fake_peer_profiles.h"

namespace tavik::testing {

/// The profiles of the demo account's accepted contacts; `sharer_uuid` is one of them.
void seed_demo_peers(FakePeerProfiles& peers, const std::string& sharer_uuid);

}  // namespace tavik::testing
