// An uploaded profile picture is kept like every other change: it survives
// a restart of the local services, and the demo's contacts have profiles.

#include <gtest/gtest.h>

#include "testing/local_services/demo_profile.h"
#include "testing/local_services/local_services.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/program_process.h"
#include "testing/local_services/tests/test_folder.h"

namespace tavik::testing {
namespace {

// PUTs raw bytes, as the client sends a signed upload.
long put_bytes(const std::string& url, const std::string& body) {
  CURL* curl = curl_easy_init();
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/octet-stream");
  std::string ignored;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // CURLOPT_POSTFIELDS below would make this a POST; the custom request changes only the method
  // word, so the body still goes out as set.
  curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.data());
  // The size is given because a PNG holds zero bytes, at which libcurl would otherwise end the
  // body. libcurl does not copy the data either, so `body` must outlive the transfer.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect_curl_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ignored);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, 5000L);
  // Without any HTTP response `status` stays 0, so a failed transfer shows up in the caller's
  // comparison with 204.
  curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return status;
}

TEST(LocalProfileMedia, AnUploadedPictureSurvivesARestart) {
  TestFolder folder{"local-profile-media"};
  Program p = start_program({"--data", folder.path.string(), "--seed"});
  ASSERT_FALSE(p.base_url.empty());
  FakeEnvelope login;
  login.req = "EAAPI_Login";
  login.p3 = {p.lines.at("demo e-mail"), p.lines.at("demo password"), "tavik-horlane,tavik-zun"};
  const auto identity = post_envelope(p.base_url + "/api", login).envelope;
  ASSERT_EQ(identity.p1, "Success");
  FakeEnvelope exchange;
  // The third value of the login's first `p4` row is what the exchange takes; its answer supplies
  // the user and token that the edit request carries.
  exchange.p3 = {identity.p4.at(0).at(2)};
  const auto hub = post_envelope(p.base_url + "/api/auth/HOAPI_Auth_ExchangeIdentitySession", exchange).envelope;
  ASSERT_EQ(hub.p1, "Success");
  const std::string user = hub.p3.at(2), token = hub.p3.at(0);

  FakeEnvelope edit;
  edit.req = "API_ProfilePicEdit";
  edit.p1 = user;
  edit.p2 = token;
  const auto signed_url = post_envelope(p.base_url + "/api/API_ProfilePicEdit", edit).envelope;
  ASSERT_EQ(signed_url.p1, "Success");
  const std::string picture = demo_png(64, 64, 0x10A0F0, 0x10A0F0);
  EXPECT_EQ(put_bytes(signed_url.p3.at(0), picture), 204);
  // The program must have ended before its database is opened again below, so that the picture is
  // read from what it left on disk.
  EXPECT_EQ(stop_program(p), 0);

  LocalServicesOptions options;
  // The same folder was the program's `--data`; this second start runs inside the test process,
  // which lets the stored bytes be compared directly with those sent.
  options.database = (folder.path / "state.sqlite").string();
  std::string error;
  auto services = start_local_services(options, error);
  ASSERT_TRUE(services) << error;
  EXPECT_EQ(services->profile->profile(user).picture, picture);
  EXPECT_TRUE(services->peers);
}

}  // namespace
}  // namespace tavik::testing
