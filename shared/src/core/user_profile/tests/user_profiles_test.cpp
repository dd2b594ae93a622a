#include <gtest/gtest.h>

#include "core/user_profile/user_profiles.h"
#include "testing/client_fixtures/tls_picture_fixture.h"

namespace qim_app_shared::core::user_profile {
namespace {

using Profiles = tavik::testing::TlsPictureServerTest;

TEST_F(Profiles, ProfilesFetchPicturesOnlyWhereTheyHaveAnAddress) {
  std::vector<std::string> with_picture(14);
  with_picture[3] = " " + url("/pic") + " ";
  with_picture[10] = "tok";
  std::vector<UserProfileEntry> entries = {
      {UserProfileRecord::from_row({"a", "b"}), {}, std::string("stale")},
      {UserProfileRecord::from_row(with_picture), {}, std::nullopt},
  };
  user_profiles_fetch(entries);
  EXPECT_FALSE(entries[0].picture);
  EXPECT_EQ(entries[1].picture, "PNGDATA");
  EXPECT_EQ(server().request_count(), 1u);
  EXPECT_EQ(server().requests("/pic")[0].header("x-tavik-token"), "tok");
}

}  // namespace
}  // namespace qim_app_shared::core::user_profile
