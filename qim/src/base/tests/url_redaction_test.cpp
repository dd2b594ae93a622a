/*
 * Runs redact_url over a table of addresses and compares what is left to show.
 */
#include <gtest/gtest.h>

#include "base/url_redaction.h"

namespace qim {
namespace {

TEST(UrlRedaction, DropsUserInfoQueryAndFragment) {
  struct Case {
    const char* url;
    const char* shown;
  };
  // The "@" cases differ by place: in the authority the last one ends the user info, while in a
  // path it is plain text and in a query it goes with the query.
  const Case cases[] = {
      {"https://host/p", "https://host/p"},
      {"https://alice:pw@host:8443/p/q?token=1#frag", "https://host:8443/p/q"},
      {"http://alice@127.0.0.1:1", "http://127.0.0.1:1"},
      {"https://a@b:pw@host/p", "https://host/p"},
      {"https://host/p@q", "https://host/p@q"},
      {"https://host?x=a@b", "https://host"},
      {"wss://user:pw@[::1]:9/ws", "wss://[::1]:9/ws"},
      {"alice:pw@host/p?t=1", "host/p"},
      {"not a url", "not a url"},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(redact_url(c.url), c.shown);
  }
}

}  // namespace
}  // namespace qim
