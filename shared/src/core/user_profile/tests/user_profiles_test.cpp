#include <gtest/gtest.h>

#include "core/user_profile/user_profiles.h"

namespace qim_app_shared::core::user_profile {
namespace {

TEST(UserProfiles, ProfilesFetchPicturesOnlyWhereTheyHaveAnAddress) {
  std::vector<std::string> with_picture(14), blank_address(14);
  with_picture[3] = " https://cdn.example/pic ";
  with_picture[10] = " tok\t";
  blank_address[3] = " \u00a0";
  blank_address[10] = "tok";
  std::vector<UserProfileEntry> entries = {
      {UserProfileRecord::from_row({"a", "b"}), {}, std::string("stale")},
      {UserProfileRecord::from_row(with_picture), {}, std::nullopt},
      {UserProfileRecord::from_row(blank_address), {}, std::string("stale")},
  };
  std::vector<std::pair<std::string, std::string>> fetched;
  user_profiles_fetch(entries, [&](const std::string& url, const std::string& token) -> std::optional<std::string> {
    fetched.emplace_back(url, token);
    return "PNGDATA";
  });
  EXPECT_EQ(fetched, (std::vector<std::pair<std::string, std::string>>{{"https://cdn.example/pic", "tok"}}));
  EXPECT_FALSE(entries[0].picture);
  EXPECT_EQ(entries[1].picture, "PNGDATA");
  EXPECT_FALSE(entries[2].picture);
}

TEST(UserProfiles, AFailedDownloadLeavesNoPicture) {
  std::vector<std::string> with_picture(14);
  with_picture[3] = "https://cdn.example/pic";
  std::vector<UserProfileEntry> entries = {{UserProfileRecord::from_row(with_picture), {}, std::string("stale")}};
  user_profiles_fetch(entries, [](const std::string&, const std::string&) { return std::optional<std::string>(); });
  EXPECT_FALSE(entries[0].picture);
}

}  // namespace
}  // namespace qim_app_shared::core::user_profile
