#pragma once
// The demo account's public profile as the local profile service serves
// it: six public details, a picture and a banner anchored a quarter from
// its top. Pictures are drawn here, so the seed needs no files.

#include <string>

#include "testing/fake_profile/fake_own_profile.h"

namespace tavik::testing {

/// The demo profile of `user_uuid` with the given public handle and name.
FakeOwnProfile demo_profile(const std::string& handle, const std::string& display_name);
/// A `width` × `height` PNG: a vertical blend from `top` to `bottom` (RGB).
std::string demo_png(int width, int height, unsigned top, unsigned bottom);

}  // namespace tavik::testing
