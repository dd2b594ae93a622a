#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "testing/fake_google/fake_google_demo.h"
#include "testing/fake_services/tests/curl_post.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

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
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return reply;
}

TEST(LocalGoogle, ServesTheDemoAccountWithItsWeeklySeries) {
  TestFolder folder{"local-google"};
  LocalServicesOptions options;
  options.database = (folder.path / "state.sqlite3").string();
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
  EXPECT_EQ(roles, (std::vector<std::string>{"owner", "writer", "reader"}));

  const auto events = bearer_get(services->google_url() +
                                     "/calendar/v3/calendars/demo.calendar%40example.com/events?timeMin=2026-03-01T00%3A00%3A00%2B00%3A00"
                                     "&timeMax=2026-04-01T00%3A00%3A00%2B00%3A00&singleEvents=true",
                                 access);
  ASSERT_EQ(events.status, 200);
  const auto page = nlohmann::json::parse(events.body);
  EXPECT_EQ(page.at("items").size(), 4u);  // the Saturdays of March 2026
  EXPECT_TRUE(page.contains("nextSyncToken"));
}

}  // namespace
}  // namespace tavik::testing
