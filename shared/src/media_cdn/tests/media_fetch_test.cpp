#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "base/unicode_space.h"
#include "core/kdSockets/text_util.h"
#include "media_cdn/media_fetch.h"
#include "testing/client_fixtures/tls_picture_fixture.h"

namespace qim_app_shared::media_cdn {
namespace {

using tavik::testing::HttpReply;
using MediaFetch = tavik::testing::TlsPictureServerTest;

TEST_F(MediaFetch, SendsTheTokenUnderItsHeaderAndAgainAsMediaToken) {
  struct Case {
    std::string header;
    std::string token;
    std::string named;
    std::string media;
  };
  Case cases[] = {
      {"", "tok", "tok", "tok"},
      {" X-Custom ", "tok", "tok", "tok"},
      {"x-MEDIA-token", "tok", "", "tok"},
      {"", "   ", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header + "/" + c.token);
    MediaRef media{url("/pic"), c.token, c.header};
    auto bytes = cdn_get(media);
    ASSERT_TRUE(bytes) << bytes.error().message << " " << bytes.error().cause;
    EXPECT_EQ(*bytes, "PNGDATA");
    auto seen = server().requests("/pic").back();
    EXPECT_EQ(seen.method, "GET");
    EXPECT_EQ(seen.header("accept"), "*/*");
    std::string header = core::kd_sockets::ascii_lower(qim::trim_unicode_space(c.header));
    if (header.empty() || header == "x-media-token") header = "x-tavik-token";
    if (!c.named.empty()) { EXPECT_EQ(seen.header(header), c.named); }
    EXPECT_EQ(seen.header("x-media-token"), c.media);
  }
}

TEST_F(MediaFetch, RefusesWhatAReplyMustNotMakeUsFetch) {
  struct Case {
    MediaRef media;
    std::string error;
  };
  Case cases[] = {
      {{"  ", "", ""}, "CDN URL missing"},
      {{"http://127.0.0.1:1/p?sig=secret", "", ""}, "invalid CDN URL: http://127.0.0.1:1/p"},
      {{"not a url", "", ""}, "invalid CDN URL: not a url"},
      {{"http://alice:PWSECRET@127.0.0.1:1/p?sig=secret", "", ""}, "invalid CDN URL: http://127.0.0.1:1/p"},
      {{"https://alice:PWSECRET@127.0.0.1:1/p?sig=secret", "", ""}, "CDN GET failed for https://127.0.0.1:1/p"},
      {{url("/pic"), "tok", "Bad Header"}, "invalid CDN token header"},
      {{url("/pic"), "tok\r\nX-Evil: 1", ""}, "invalid CDN token header"},
      {{url("/pic"), "tok", "Host"}, "invalid CDN token header"},
      {{url("/pic"), "tok", "content-length"}, "invalid CDN token header"},
      {{url("/pic"), "tok", "Transfer-Encoding"}, "invalid CDN token header"},
      {{url("/pic"), "tok", "Connection"}, "invalid CDN token header"},
      {{url("/pic"), "tok", " Upgrade "}, "invalid CDN token header"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.media.url + " " + c.media.token_header);
    auto bytes = cdn_get(c.media);
    ASSERT_FALSE(bytes);
    EXPECT_EQ(bytes.error().message, c.error);
    for (const char* secret : {"alice", "PWSECRET", "sig=secret"}) {
      EXPECT_EQ((bytes.error().message + bytes.error().cause).find(secret), std::string::npos) << secret;
    }
  }
  EXPECT_EQ(server().request_count(), 0u);
}

TEST_F(MediaFetch, StatusBodyRedirectsAndSize) {
  server().route("/empty", [](const auto&) { return HttpReply{200, "", "image/png", {}}; });
  server().route("/missing", [](const auto&) { return HttpReply{404, "no", "text/plain", {}}; });
  server().route("/big", [](const auto&) {
    return HttpReply{200, std::string(kMaxMediaBytes + 1, 'x'), "image/png", {}};
  });
  auto redirect = [](std::string to) {
    return [to](const auto&) { return HttpReply{302, "", "text/plain", {{"Location", to}}}; };
  };
  server().route("/r1", redirect(url("/r2")));
  server().route("/r2", redirect(url("/r3")));
  server().route("/r3", redirect("/pic"));
  server().route("/r0", redirect(url("/r1")));
  server().route("/plain", redirect("http://127.0.0.1:" + std::to_string(server().port()) + "/pic"));
  struct Case {
    std::string path;
    std::string result;
  };
  Case cases[] = {
      {"/empty?token=secret", "CDN GET returned no bytes"},
      {"/missing", "CDN GET returned HTTP 404"},
      {"/r1", "PNGDATA"},
      {"/r0", "CDN GET failed for " + url("/r0")},
      {"/plain?x=1", "CDN GET failed for " + url("/plain")},
      {"/big", "CDN GET failed for " + url("/big")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto bytes = cdn_get(cdn_request_new(url(c.path), ""));
    EXPECT_EQ(bytes ? *bytes : bytes.error().message, c.result);
  }
}

TEST_F(MediaFetch, CacheIsKeyedByAddressTokenAndHeaderAndBounded) {
  auto first = profile_media_fetch_cached(cdn_request_new(url("/pic"), "a"));
  ASSERT_EQ(first, "PNGDATA");
  EXPECT_EQ(profile_media_fetch_cached(cdn_request_new(" " + url("/pic") + " ", " a ")), "PNGDATA");
  EXPECT_EQ(server().request_count("/pic"), 1u);
  ASSERT_TRUE(profile_media_fetch_cached(cdn_request_new(url("/pic"), "b")));
  EXPECT_EQ(server().request_count("/pic"), 2u);
  EXPECT_FALSE(media_cache_lookup(url("/pic"), "a", "X-Other"));

  // Fill the cache with newer entries; a hit on the oldest does not protect it.
  {
    auto guard = core::kd_core::client_state_lock();
    for (int i = 0; i < 126; ++i) {
      guard->media_cache.push_front({"https://cdn/" + std::to_string(i), "", "", "x"});
    }
  }
  EXPECT_TRUE(media_cache_lookup(url("/pic"), "a", ""));
  ASSERT_TRUE(profile_media_fetch_cached(cdn_request_new(url("/pic"), "c")));
  EXPECT_EQ(core::kd_core::client_state_lock()->media_cache.size(), kMediaCacheEntries);
  EXPECT_FALSE(media_cache_lookup(url("/pic"), "a", ""));
  EXPECT_TRUE(media_cache_lookup(url("/pic"), "b", ""));
}

}  // namespace
}  // namespace qim_app_shared::media_cdn
