#include <gtest/gtest.h>

#include "pages/profile/header_small_picture.h"
#include "pages/profile/profile_picture_cache.h"
#include "pages/profile/profile_replies.h"

namespace qim_app_shared::pages::profile {
namespace {

RObj all_reply(Texts p3, core::kd_sockets::TextTable p4 = {}) {
  RObj r;
  r.req = "API_ProfileAll";
  r.p1 = "Success";
  r.p3 = std::move(p3);
  r.p4 = std::move(p4);
  return r;
}

TEST(ProfileReplies, WholeProfileTextsAbsentMarksAndAnchors) {
  const RObj reply = all_reply({"@h", "Name", "", "|#|", "e@x", "tel", "web"},
                               {{" https://m/p ", "tok"}, {"https://m/b", "t", "  ", "0.25"}, {}, {"About"}});
  const auto p = loaded_profile_from_all(reply);
  EXPECT_EQ(p.rows.display_name, "Name");
  EXPECT_EQ(p.rows.headline, "");
  EXPECT_EQ(p.basic_reply->p3[3], "|#|");
  EXPECT_EQ(p.rows.extra_text, "");
  EXPECT_EQ(p.rows.description, "About");
  ASSERT_TRUE(p.picture_source);
  EXPECT_EQ(*p.picture_source, (ProfileImageSource{"https://m/p", "tok", "x-tavik-token"}));
  EXPECT_EQ(p.banner_source->token_header, "x-tavik-token");
  EXPECT_EQ(p.banner_anchor, (BannerAnchor{0.25f, 0.5f}));
  EXPECT_EQ(loaded_profile_from_all(all_reply({})).banner_anchor, kCentreAnchor);
}

TEST(ProfileReplies, IdentityRewritesTheCachedNameEntries) {
  struct Case {
    PublicIdentity identity;
    Texts expected;
  };
  const Case cases[] = {
      {{"u", "ada", "Ada", 1, true}, {"@ada", "Ada", ""}},
      {{"u", "ada", "", 1, true}, {"@ada", "@ada", ""}},
      {{"u", "", "", 1, false}, {"", "Old", ""}},
  };
  for (const auto& c : cases) {
    auto p = loaded_profile_from_all(all_reply({"x", "Old", "y"}));
    loaded_profile_apply_identity(p, c.identity);
    EXPECT_EQ(p.basic_reply->p3, c.expected);
    EXPECT_EQ(p.rows.display_name, c.identity.display_name);
  }
}

TEST(ProfileReplies, PushedSources) {
  struct Case {
    const char* req;
    ProfileImageKind kind;
    Texts p3;
    core::kd_sockets::TextTable p4;
    std::optional<ProfileImageSource> source;
  };
  const Case cases[] = {
      {"SAPI_ProfilePicEdit", ProfileImageKind::Picture, {"t3", "h3"}, {{}}, ProfileImageSource{"https://u", "t3", "h3"}},
      {"SAPI_ProfilePicEdit", ProfileImageKind::Picture, {"t3"}, {}, ProfileImageSource{"https://u", "t3", "x-tavik-token"}},
      {"SAPI_ProfilePicEdit", ProfileImageKind::Picture, {"t3"}, {{"t4", "h4"}}, ProfileImageSource{"https://u", "t4", "h4"}},
      // A banner's p3 is its anchor: never a token or a header.
      {"SAPI_ProfileBannerEdit", ProfileImageKind::Banner, {"0.25", "x"}, {}, ProfileImageSource{"https://u", "", "x-tavik-token"}},
  };
  for (const auto& c : cases) {
    RObj push;
    push.req = c.req;
    push.p1 = "Success";
    push.p2 = " https://u ";
    push.p3 = c.p3;
    push.p4 = c.p4;
    EXPECT_EQ(image_source_from_push(push, c.kind), c.source) << c.req;
  }
  EXPECT_EQ(banner_anchor_from_list({"0.25", "x"}), (BannerAnchor{0.25f, 0.5f}));
  EXPECT_EQ(banner_anchor_from_list({}), kCentreAnchor);
  RObj blank;
  blank.p2 = "  ";
  EXPECT_FALSE(image_source_from_push(blank, ProfileImageKind::Picture));
  EXPECT_FALSE(small_picture_reply_from_push(blank));
}

TEST(ProfileReplies, SmallPictureAnswerKeepsTokenHeaderUrlOrder) {
  RObj push;
  push.req = "SAPI_ProfileSmallPicEdit";
  push.p1 = "Success";
  push.p2 = "https://u/s";
  push.p3 = {"tok", " "};
  const auto answer = small_picture_reply_from_push(push);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->req, "API_ProfileSmallPic");
  EXPECT_EQ(answer->p3, (Texts{"tok", "x-tavik-token", "https://u/s"}));
  EXPECT_EQ(picture_source_from_reply(*answer), (ProfileImageSource{"https://u/s", "tok", "x-tavik-token"}));
}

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
  picture_cache_store(cache, "k40", "b", 512, image);
  EXPECT_EQ(cache.encoded.size(), 40u);
  EXPECT_TRUE(cache.encoded.count("k0"));
  EXPECT_FALSE(cache.encoded.count("k1"));
  EXPECT_FALSE(cache.decoded.count("k1::fit:512"));
  EXPECT_TRUE(cache.decoded.count("k2::fit:512"));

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
