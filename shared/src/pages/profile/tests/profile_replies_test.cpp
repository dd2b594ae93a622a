/*
 * Checks two helpers behind the profile pictures without any service: the request headers for a
 * picture download, and the cache of encoded bytes with their decoded copies. The cache tests look
 * straight into its encoded, decoded and recency members, since those three must stay in step when
 * a key is stored, evicted or removed.
 */
#include <gtest/gtest.h>

#include "pages/profile/header_small_picture.h"
#include "pages/profile/profile_picture_cache.h"

namespace qim_app_shared::pages::profile {
namespace {

// Without a token just Accept is sent. A blank header name falls back to x-tavik-token, and
// "Cookie" is not used as a token header. X-Media-Token is added unless the chosen name already
// equals it regardless of case, as the X-MEDIA-TOKEN row shows.
TEST(HeaderPictureHeaders, TokenAndHeaderNames) {
  using Headers = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    ProfileImageSource source;
    Headers headers;
  };
  const Case cases[] = {
      {{"u", "", "x-tavik-token"}, {{"Accept", "*/*"}}},
      {{"u", "t", "  "}, {{"Accept", "*/*"}, {"x-tavik-token", "t"}, {"X-Media-Token", "t"}}},
      {{"u", "t", "X-MEDIA-TOKEN"}, {{"Accept", "*/*"}, {"X-MEDIA-TOKEN", "t"}}},
      {{"u", "t", "x-tavik-token"}, {{"Accept", "*/*"}, {"x-tavik-token", "t"}, {"X-Media-Token", "t"}}},
      {{"u", "t", "Cookie"}, {{"Accept", "*/*"}, {"X-Media-Token", "t"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(header_picture_headers(c.source), c.headers) << c.source.token_header;
}

TEST(PictureCache, EvictsTheLeastUsedKeyWithItsDecodedCopies) {
  PictureCache cache;
  auto image = std::make_shared<const qim::vantrel_image::RgbaImage>();
  for (int i = 0; i < 40; ++i) picture_cache_store(cache, "k" + std::to_string(i), "b", 512, image);
  ASSERT_TRUE(core::kd_core::picture_cache_get(cache, "k0"));  // k0 is used again
  // The cache is full with k0 to k39. Since k0 was just read, k1 is now the least recently used
  // key and makes room for k40.
  picture_cache_store(cache, "k40", "b", 512, image);
  EXPECT_EQ(cache.encoded.size(), 40u);
  EXPECT_TRUE(cache.encoded.count("k0"));
  EXPECT_FALSE(cache.encoded.count("k1"));
  EXPECT_FALSE(cache.decoded.count("k1::fit:512"));
  EXPECT_TRUE(cache.decoded.count("k2::fit:512"));

  // New bytes without an image drop the old decoded copy, which would otherwise still show the
  // former picture. Empty bytes, as stored for k3 below, leave the decoded copy alone.
  picture_cache_store(cache, "k2", "new", 512, nullptr);
  EXPECT_FALSE(cache.decoded.count("k2::fit:512"));
  picture_cache_store(cache, "k3", "", 512, nullptr);
  EXPECT_TRUE(cache.decoded.count("k3::fit:512"));
}

TEST(PictureCache, RemovingThePictureKeepsTheBanner) {
  PictureCache cache;
  auto image = std::make_shared<const qim::vantrel_image::RgbaImage>();
  picture_cache_store(cache, profile_picture_key("U"), "p", 512, image);
  picture_cache_store(cache, profile_banner_key("U"), "b", 1024, image);
  picture_cache_remove(cache, profile_picture_key("U"));
  EXPECT_FALSE(cache.encoded.count("profile-pic:U"));
  EXPECT_FALSE(cache.decoded.count("profile-pic:U::fit:512"));
  EXPECT_TRUE(cache.encoded.count("profile-banner:U"));
  EXPECT_TRUE(cache.decoded.count("profile-banner:U::fit:1024"));
  EXPECT_EQ(cache.recency, (std::deque<std::string>{"profile-banner:U"}));
}

}  // namespace
}  // namespace qim_app_shared::pages::profile
