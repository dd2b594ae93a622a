/*
 * Tests a fake settings service over HTTP. Exchange signs one user in on construction, and its
 * call() wraps an operation into an envelope, sends it with post() and parses the reply. Faults
 * are armed on the service object itself and then observed through the next call of that
 * operation.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include "testing/fake_user_settings/fake_user_settings.h"

namespace tavik::testing {
namespace {

// One POST; the reply's body, or nothing when the connection gave none.
std::optional<std::string> post(const std::string& url, const std::string& body) {
  CURL* curl = curl_easy_init();
  std::string out;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // curl keeps this pointer without copying the text, so body has to stay alive until the transfer
  // is done.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  // The plus turns the lambda into a plain function pointer, which a variadic call needs.
  // Returning a count other than s * n would make curl abort the transfer.
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, +[](char* p, size_t s, size_t n, void* o) {
    static_cast<std::string*>(o)->append(p, s * n);
    return s * n;
  });
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &out);
  const CURLcode code = curl_easy_perform(curl);
  curl_easy_cleanup(curl);
  if (code != CURLE_OK) return std::nullopt;
  return out;
}

struct Exchange {
  FakeUserSettingsService service;
  Exchange() { service.sign_in("u1", "t1"); }
  std::optional<FakeEnvelope> call(const std::string& op, FakeRows p4 = {}, const std::string& token = "t1") {
    FakeEnvelope request;
    request.req = op;
    request.p1 = "u1";
    request.p2 = token;
    request.p3 = {"req-1"};
    request.p4 = std::move(p4);
    auto body = post(service.base_url() + "/api/usersettings/" + op, request.to_json());
    if (!body) return std::nullopt;
    return FakeEnvelope::from_json(*body);
  }
};

TEST(FakeUserSettings, BatchSetAppliesItsRowsAndAnswersTheSnapshot) {
  Exchange e;
  auto reply = e.call(kBatchSetMySettings, {{"horlane", "allow_group_reminders", "0"}});
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->p3, (FakeTexts{"u1", "8"}));
  ASSERT_EQ(reply->p4.size(), 8u);
  EXPECT_EQ(reply->p4[4], (FakeTexts{"horlane", "allow_group_reminders", "0"}));
  EXPECT_EQ(e.call(kListMySettings)->p4, reply->p4);
  // A refused token still brings an envelope back, with the code in p2.
  EXPECT_EQ(e.call(kListMySettings, {}, "wrong")->p2, "200003");
}

TEST(FakeUserSettings, FaultsHitOnlyTheNextRequest) {
  Exchange e;
  e.service.fail_next(kListMySettings, "200003");
  EXPECT_EQ(e.call(kListMySettings)->p2, "200003");
  e.service.bad_snapshot_next(kListMySettings, BadSnapshot::SevenRows);
  EXPECT_EQ(e.call(kListMySettings)->p4.size(), 7u);
  e.service.drop_next(kBatchSetMySettings);
  EXPECT_FALSE(e.call(kBatchSetMySettings, {{"horlane", "working_time_zone", "Asia/Tokyo"}}));
  EXPECT_EQ(e.service.snapshot("u1")[2][2], "Asia/Tokyo");  // applied before the drop
  EXPECT_EQ(e.call(kListMySettings)->p4.size(), 8u);
  // The refused call and the seven-row one are recorded too, which makes three with the last.
  EXPECT_EQ(e.service.requests(kListMySettings).size(), 3u);
}

}  // namespace
}  // namespace tavik::testing
