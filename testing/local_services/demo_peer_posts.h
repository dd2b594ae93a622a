#pragma once
// The profile service's picture edits and deletions, the contacts' public
// profiles and the two post feeds on the local services' main port. An
// uploaded picture or banner is pushed to its owner through the
// notification service; the demo's accepted contacts get profiles of their
// own, two with a picture and a banner, and both feeds are filled.

#include <string>
#include <vector>

#include "testing/fake_notifications/fake_notification_service.h"
#include "testing/fake_profile/fake_own_profile.h"

namespace tavik::testing {

/// The profiles of the demo account's accepted contacts; `sharer_uuid` is
/// one of them. Gives the users whose profiles it wrote.
std::vector<std::string> seed_demo_peers(FakeOwnProfileService& profiles, const std::string& sharer_uuid);

}  // namespace tavik::testing
