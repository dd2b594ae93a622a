#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testing/fake_google/fake_google_demo.h"
#include "testing/fake_services/tests/curl_post.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

// Sends one GET with the token in its header and waits at most five seconds. When no response
// arrives, curl reports status 0, so a caller's check for 200 fails as well.
CurlReply bearer_get(const std::string& url, const std::string& token) {
  CurlReply reply;
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, ("Authorization: Bearer " + token).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_curl_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  reply.code = curl_easy_perform(curl);
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
  // curl keeps only a pointer to the header list, so it can be freed only once the transfer is
  // over.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

TEST(LocalGoogle, ServesTheDemoAccountWithItsWeeklySeries) {
  // Declared before the services so that it is destroyed after them, as the database lies in this
  // folder.
  TestFolder folder{"local-google"};
  LocalServicesOptions options;
  options.database = (folder.path / "state.sqlite3").string();
  // Counted in days from 1970-01-01. Fixing it keeps the demo data in step with the March window
  // queried below.
  options.seed_day = 20526;  // 2026-03-14
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  const auto granted = post(services->google_url() + "/token",
                            std::string("grant_type=refresh_token&refresh_token=") + kDemoGoogleRefreshToken);
  ASSERT_EQ(granted.status, 200) << granted.body;
  const std::string access = nlohmann::json::parse(granted.body).at("access_token");

  const auto list = bearer_get(services->google_url() + "/calendar/v3/users/me/calendarList?maxResults=250", access);
  ASSERT_EQ(list.status, 200) << list.body;
  const auto calendars = nlohmann::json::parse(list.body);
  std::vector<std::string> roles;
  for (const auto& entry : calendars.at("items")) roles.push_back(entry.at("accessRole"));
  EXPECT_EQ(roles, (std::vector<std::string>{"owner", "writer", "reader", "owner"}));  // the last one to import

  // The plus of each UTC offset is sent as %2B, since a bare plus in a query can be read as a
  // space. singleEvents asks for the weekly series as separate occurrences, which the count below
  // relies on.
  const auto events = bearer_get(services->google_url() +
                                     "/calendar/v3/calendars/demo.calendar%40example.com/events?timeMin=2026-03-01T00%3A00%3A00%2B00%3A00"
                                     "&timeMax=2026-04-01T00%3A00%3A00%2B00%3A00&singleEvents=true",
                                 access);
  ASSERT_EQ(events.status, 200);
  const auto page = nlohmann::json::parse(events.body);
  EXPECT_EQ(page.at("items").size(), 4u);  // the Saturdays of March 2026
  EXPECT_TRUE(page.contains("nextSyncToken"));
}

TEST(LocalGoogle, TheConsentPageConnectsTheDemoAccountForTheLocalClient) {
  TestFolder folder{"local-google-consent"};
  LocalServicesOptions options;
  options.database = (folder.path / "state.sqlite3").string();
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  // 43 characters is the shortest verifier PKCE allows. The challenge is derived from it, so the
  // two must change together.
  const std::string verifier(43, 'v');
  const std::string challenge = "7w_YNF9DSfIdPf_pRjSq646_kPr-2-o9NAl16JGghdM";  // S256 of the verifier
  // Already percent-encoded, so it goes unchanged into both the query and the form body.
  const std::string redirect = "http%3A%2F%2F127.0.0.1%3A5999";

  CURL* curl = curl_easy_init();
  std::string body;
  const std::string consent = services->google_url() + "/o/oauth2/v2/auth?client_id=" + kLocalGoogleClientId +
                              "&redirect_uri=" + redirect + "&response_type=code&code_challenge=" + challenge +
                              "&code_challenge_method=S256&state=s1";
  // Redirects are not followed: the test reads the 302's target itself and needs no listener on
  // port 5999.
  curl_easy_setopt(curl, CURLOPT_URL, consent.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_curl_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  ASSERT_EQ(curl_easy_perform(curl), CURLE_OK);
  long status = 0;
  char* location = nullptr;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
  ASSERT_EQ(status, 302) << body;
  ASSERT_NE(location, nullptr);
  // curl owns the location text, so it is copied before the handle is cleaned up.
  const std::string back = location;
  curl_easy_cleanup(curl);
  ASSERT_EQ(back.rfind("http://127.0.0.1:5999/?state=s1&code=", 0), 0u) << back;
  const std::string code = back.substr(back.find("code=") + 5, back.find('&', back.find("code=")) - back.find("code=") - 5);

  const auto granted = post(services->google_url() + "/token",
                            "grant_type=authorization_code&code=" + code + "&code_verifier=" + verifier +
                                "&redirect_uri=" + redirect + "&client_id=" + kLocalGoogleClientId +
                                "&client_secret=" + kLocalGoogleClientSecret);
  ASSERT_EQ(granted.status, 200) << granted.body;
  const auto tokens = nlohmann::json::parse(granted.body);
  EXPECT_TRUE(tokens.contains("refresh_token"));
  const auto who = bearer_get(services->google_url() + "/v1/userinfo", tokens.at("access_token"));
  EXPECT_EQ(nlohmann::json::parse(who.body).at("email"), kDemoGoogleAccount);
}

}  // namespace
}  // namespace tavik::testing
