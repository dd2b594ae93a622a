#include <gtest/gtest.h>

#include "core/user_profile/own_profile_replies.h"
#include "core/user_profile/own_profile_service.h"

namespace qim_app_shared::core::user_profile {
namespace {

kd_sockets::RObj all_reply(Texts p3, kd_sockets::TextTable p4 = {}) {
  kd_sockets::RObj r;
  r.req = "API_ProfileAll";
  r.p1 = "Success";
  r.p3 = std::move(p3);
  r.p4 = std::move(p4);
  return r;
}

TEST(ProfileReplies, WholeProfileTextsAbsentMarksAndAnchors) {
  const kd_sockets::RObj reply = all_reply({"@h", "Name", "", "|#|", "e@x", "tel", "web"},
                               {{" https://m/p ", "tok"}, {"https://m/b", "t", "  ", "0.25"}, {}, {"About"}});
  const auto p = own_profile_decode(reply);
  EXPECT_EQ(p.texts.display_name, "Name");
  EXPECT_EQ(p.texts.headline, "");
  EXPECT_EQ(p.basic_answer.p3[3], "|#|");
  EXPECT_EQ(p.texts.extra_text, "");
  EXPECT_EQ(p.description, "About");
  ASSERT_TRUE(p.picture);
  EXPECT_EQ(*p.picture, (ProfileImageSource{"https://m/p", "tok", "x-tavik-token"}));
  EXPECT_EQ(p.banner->token_header, "x-tavik-token");
  EXPECT_EQ(p.banner_anchor, (BannerAnchor{0.25f, 0.5f}));
  EXPECT_EQ(own_profile_decode(all_reply({})).banner_anchor, kCentreAnchor);
  // The kept basic answer reads back as the same texts.
  EXPECT_EQ(basic_answer_texts(p.basic_answer), p.texts);
  EXPECT_FALSE(basic_answer_texts(reply));
}

TEST(ProfileReplies, IdentityRewritesTheCachedNameEntries) {
  struct Case {
    std::string handle, name;
    Texts expected;
  };
  const Case cases[] = {
      {"ada", "Ada", {"@ada", "Ada", ""}},
      {"ada", "", {"@ada", "@ada", ""}},
      {"", "", {"", "Old", ""}},
  };
  for (const auto& c : cases) {
    auto p = own_profile_decode(all_reply({"x", "Old", "y"}));
    basic_answer_apply_identity(p.basic_answer, c.handle, c.name);
    EXPECT_EQ(p.basic_answer.p3, c.expected);
  }
}

TEST(ProfileReplies, PushedSources) {
  struct Case {
    const char* req;
    ProfileImageKind kind;
    Texts p3;
    kd_sockets::TextTable p4;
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
    kd_sockets::RObj push;
    push.req = c.req;
    push.p1 = "Success";
    push.p2 = " https://u ";
    push.p3 = c.p3;
    push.p4 = c.p4;
    EXPECT_EQ(image_source_from_push(push, c.kind), c.source) << c.req;
  }
  EXPECT_EQ(banner_anchor_from_list({"0.25", "x"}), (BannerAnchor{0.25f, 0.5f}));
  EXPECT_EQ(banner_anchor_from_list({}), kCentreAnchor);
  kd_sockets::RObj blank;
  blank.p2 = "  ";
  EXPECT_FALSE(image_source_from_push(blank, ProfileImageKind::Picture));
  EXPECT_FALSE(small_picture_reply_from_push(blank));
}

TEST(ProfileReplies, SmallPictureAnswerKeepsTokenHeaderUrlOrder) {
  kd_sockets::RObj push;
  push.req = "SAPI_ProfileSmallPicEdit";
  push.p1 = "Success";
  push.p2 = "https://u/s";
  push.p3 = {"tok", " "};
  const auto answer = small_picture_reply_from_push(push);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->req, "API_ProfileSmallPic");
  EXPECT_EQ(answer->p3, (Texts{"tok", "x-tavik-token", "https://u/s"}));
  EXPECT_EQ(small_picture_source(*answer), (ProfileImageSource{"https://u/s", "tok", "x-tavik-token"}));
  EXPECT_FALSE(small_picture_source(push));
}

TEST(ProfileReplies, MediaPushesTellTheirKindAndChange) {
  struct Case {
    const char* req;
    const char* p1;
    std::optional<ProfileMediaPush> change;
  };
  const ProfileImageSource source{"https://u", "t", "x-tavik-token"};
  const Case cases[] = {
      {"SAPI_ProfilePicEdit", "Success", ProfileMediaPush{ProfileImageKind::Picture, false, source, kCentreAnchor}},
      {"SAPI_ProfileBannerEdit", "Success",
       ProfileMediaPush{ProfileImageKind::Banner, false, source, {0.25f, 0.5f}}},
      {"SAPI_ProfilePicDelete", "Success", ProfileMediaPush{ProfileImageKind::Picture, true, {}, kCentreAnchor}},
      {"SAPI_ProfileBannerDelete", "Success", ProfileMediaPush{ProfileImageKind::Banner, true, {}, kCentreAnchor}},
      {"SAPI_ProfilePicEdit", "Fail", std::nullopt},
      {"SAPI_ProfileSmallPicEdit", "Success", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.req) + " " + c.p1);
    kd_sockets::RObj push;
    push.req = c.req;
    push.p1 = c.p1;
    push.p2 = "https://u";
    push.p3 = {"0.25"};
    push.p4 = {{"t"}};
    const auto change = profile_media_push_decode(push);
    ASSERT_EQ(change.has_value(), c.change.has_value());
    if (!change) continue;
    EXPECT_EQ(change->kind, c.change->kind);
    EXPECT_EQ(change->deleted, c.change->deleted);
    EXPECT_EQ(change->source, c.change->source);
    EXPECT_EQ(change->anchor, c.change->anchor);
  }
}

TEST(AnchorText, IsTheShortestPlainTextThatReadsBack) {
  for (const float v : {0.5f, 1.0f, 0.0f, 0.25f, 0.1f, 0.333333f, 0.0001f}) {
    const std::string text = banner_anchor_text(v);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::stof(text), v) << text;
    // One digit fewer no longer reads back (or there is nothing to drop).
    if (text.find('.') != std::string::npos && text.size() > 3) {
      EXPECT_NE(std::stof(text.substr(0, text.size() - 1)), v) << text;
    }
  }
  EXPECT_EQ(banner_anchor_text(1.0f), "1");
}

}  // namespace
}  // namespace qim_app_shared::core::user_profile
