/*
 * Runs the download against a local picture server and compares either the bytes or the exact
 * error text, then checks the cache lookup on its own. The "/pic" route is not set up here but
 * comes with the fixture, which answers "PNGDATA".
 */
#include <gtest/gtest.h>

#include "session_cache/profile_image_download.h"
#include "testing/client_fixtures/tls_picture_fixture.h"

namespace qim_app_shared::session_cache {
namespace {

class ProfileImageDownloads : public tavik::testing::TlsPictureServerTest {};

TEST_F(ProfileImageDownloads, EachAnswerGivesTheBytesOrItsText) {
  // A 204 and a 200 with no bytes must end in the same text, while 404 and 503 report their
  // status.
  server().route("/empty", [](const auto&) { return tavik::testing::HttpReply{204, "", "image/png", {}}; });
  server().route("/zero", [](const auto&) { return tavik::testing::HttpReply{200, "", "image/png", {}}; });
  server().route("/gone", [](const auto&) { return tavik::testing::HttpReply{404, "", "text/plain", {}}; });
  server().route("/busy", [](const auto&) { return tavik::testing::HttpReply{503, "", "text/plain", {}}; });
  struct Case {
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string error;  // empty: the picture's bytes
  };
  // The error texts are compared in full, so they also show that "?token=secret" is cut from a
  // refused address. The header cases use an address that works, so only the header can cause
  // their refusal.
  const std::vector<Case> cases = {
      {url("/pic"), {{"x-tavik-token", "tok"}}, ""},
      {url("/empty"), {}, "profile image download returned no bytes"},
      {url("/zero"), {}, "profile image download returned no bytes"},
      {url("/gone"), {}, "HTTP 404"},
      {url("/busy"), {}, "HTTP 503"},
      {"media.example/p.png", {}, "invalid download URL: media.example/p.png"},
      // Plain http only to the services' own loopback origin (a local run).
      {"http://127.0.0.1:1/pic?token=secret", {}, "invalid download URL: http://127.0.0.1:1/pic"},
      {"http://localhost.example/pic", {}, "invalid download URL: http://localhost.example/pic"},
      {server().base_url() + "/pic?token=secret", {}, ""},
      {url("/pic"), {{"Host", "evil.example"}}, "invalid download header"},
      {url("/pic"), {{"Authorization", "Bearer x"}}, "invalid download header"},
      {url("/pic"), {{"x-tavik-token", "a\r\nX-Injected: 1"}}, "invalid download header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto got = profile_image_download({c.url, c.headers, "profile-small-pic:u"});
    if (c.error.empty()) {
      ASSERT_TRUE(got) << got.error();
      // The cache key comes back unchanged beside the bytes.
      EXPECT_EQ(got->first, "profile-small-pic:u");
      EXPECT_EQ(got->second, "PNGDATA");
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error(), c.error);
    }
  }
  auto sent = server().requests("/pic");
  ASSERT_FALSE(sent.empty());
  // The first request to "/pic" belongs to the first case, the one with the token, so that case
  // has to stay ahead of the others that reach this route.
  EXPECT_EQ(sent[0].header("x-tavik-token"), "tok");
}

TEST(SessionCacheLookup, KeysCompareByteForByteAndBlankKeysNeverMatch) {
  // The key of two spaces is really stored, so its failed lookup below comes from the blank check
  // and not from a missing entry. " k " fails because keys are not trimmed.
  const std::unordered_map<std::string, std::string> cache = {{"k", "1"}, {"  ", "2"}};
  EXPECT_TRUE(session_cache_contains(cache, "k"));
  EXPECT_FALSE(session_cache_contains(cache, " k "));
  EXPECT_FALSE(session_cache_contains(cache, "  "));
  EXPECT_FALSE(session_cache_contains({}, "k"));
}

}  // namespace
}  // namespace qim_app_shared::session_cache
