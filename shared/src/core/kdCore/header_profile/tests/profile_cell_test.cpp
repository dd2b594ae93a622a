// The profile cell's display-name rule and picture cache.

#include <gtest/gtest.h>

#include "core/kdCore/header_profile/profile_cell.h"
#include "vantrel_image/rgba_image.h"

namespace qim_app_shared::core::kd_core {
namespace {

TEST(ProfileDisplayName, NameElseOneAtAndTheHandle) {
  struct Case {
    const char* name;
    const char* handle;
    const char* want;
  } cases[] = {{"  Ada Lovelace ", "@ada", "Ada Lovelace"}, {"  ", "@@ada", "@ada"}, {"", "ada", "@ada"},
               {"", "@@@", ""},                             {"", "  ", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(profile_display_name(c.name, c.handle), c.want);
  }
}

TEST(PictureCache, BlankKeysAreNeverStoredOrFound) {
  PictureCache cache;
  auto image = std::make_shared<const qim::vantrel_image::RgbaImage>();
  picture_cache_insert(cache, "   ", image);
  EXPECT_TRUE(cache.decoded.empty());
  picture_cache_insert(cache, "k", image);
  EXPECT_EQ(picture_cache_image_get(cache, "k"), image);
  EXPECT_EQ(picture_cache_image_get(cache, " "), nullptr);
  cache.encoded[" "] = "bytes";
  EXPECT_FALSE(picture_cache_get(cache, " ").has_value());
}

TEST(PictureCache, LookupMovesTheKeyToTheNewestEndOnce) {
  PictureCache cache;
  cache.encoded = {{"profile-pic:a", "A"}, {"profile-pic:b", "B"}};
  cache.recency = {"profile-pic:a", "profile-pic:b"};
  EXPECT_EQ(picture_cache_get(cache, "profile-pic:a"), "A");
  EXPECT_EQ(picture_cache_get(cache, "profile-pic:a"), "A");
  EXPECT_EQ(cache.recency, (std::deque<std::string>{"profile-pic:b", "profile-pic:a"}));
  EXPECT_FALSE(picture_cache_get(cache, "profile-pic:c").has_value());
}

TEST(ProfileHeader, SignedInNeedsTheFirstThreeTexts) {
  EXPECT_TRUE((ProfileHeader{.credentials = {"a", "b", "c", "", ""}}.signed_in()));
  EXPECT_FALSE((ProfileHeader{.credentials = {"a", "b", ""}}.signed_in()));
  EXPECT_FALSE((ProfileHeader{.credentials = {"a", "b"}}.signed_in()));
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
