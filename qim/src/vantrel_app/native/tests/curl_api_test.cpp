#include "vantrel_app/native/curl_api.h"

#include <gtest/gtest.h>

namespace qim::vantrel_app::native {
namespace {

TEST(CurlApi, TheSystemLibraryOpensOnceWithEveryFunction) {
  std::string error;
  const CurlApi* api = curl_api(error);
  ASSERT_NE(api, nullptr) << error;
  EXPECT_EQ(curl_api(error), api);
  // A call through the table reaches the real library.
  EXPECT_STREQ(api->easy_strerror(CURLE_COULDNT_CONNECT), "Couldn't connect to server");
}

TEST(CurlApi, AnUnusableLibraryIsRefusedWithItsReason) {
  struct Case {
    const char* library;
    const char* reason;
  };
  const Case cases[] = {
      {"libno-such-curl.so.9", "libno-such-curl.so.9 could not be loaded"},
      // Loads, but is not libcurl: the first missing function is named.
      {"libz.so.1", "libz.so.1 is not a usable libcurl: the loaded library has no function curl_global_init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.library);
    std::string error;
    EXPECT_EQ(open_curl_api(c.library, error), nullptr);
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace qim::vantrel_app::native
