/*
 * Points the Google settings at the fake server through three environment variables, and reloads
 * the settings after changing them in both SetUp and TearDown, so no test leaves the fake's
 * address behind. The refresh token is stored under the owner, client id and account, and the fake
 * is told of the same token and account, which lets access() trade one for the other.
 */
#pragma once
// Real runtime services against a loopback Google, a signed-in user and a
// stored refresh token for one Google account.

#include <cstdlib>
#include <string>

#include "external_calendars/google/google_settings.h"
#include "external_calendars/google/google_tokens.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_google/fake_google.h"

namespace qim_app_shared::external_calendars::testing {

inline constexpr const char* kClientId = "test-client.apps.example";
inline constexpr const char* kAccount = "me@example.com";
inline constexpr const char* kRefreshToken = "refresh-secret-1";

class GoogleFixture : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    ::setenv("TAVIKCAL_GOOGLE_BASE", google.base_url().c_str(), 1);
    ::setenv("TAVIKCAL_GOOGLE_CLIENT_ID", kClientId, 1);
    ::setenv("TAVIKCAL_GOOGLE_CLIENT_SECRET", "test-secret", 1);
    google::reload_google_settings();
    sign_in("user-1");
    store_refresh_token(kAccount, kRefreshToken);
    google.grant(kRefreshToken, kAccount);
  }
  void TearDown() override {
    ::unsetenv("TAVIKCAL_GOOGLE_BASE");
    ::unsetenv("TAVIKCAL_GOOGLE_CLIENT_ID");
    ::unsetenv("TAVIKCAL_GOOGLE_CLIENT_SECRET");
    google::reload_google_settings();
    ClientServicesTest::TearDown();
  }
  // The default owner is the user SetUp signs in; a token stored for another owner gets a
  // different key.
  void store_refresh_token(const std::string& account, const std::string& token, const std::string& owner = "user-1") {
    ASSERT_TRUE(m_storage->write(google::google_refresh_token_key(owner, kClientId, account), token));
  }
  google::GoogleAccess access() {
    auto granted = google::google_access_token(kAccount);
    EXPECT_TRUE(granted) << (granted ? "" : granted.error().message);
    // A failed grant is recorded without ending the test, and the caller goes on with an empty
    // GoogleAccess.
    return granted ? *granted : google::GoogleAccess{};
  }

  tavik::testing::FakeGoogle google;
};

}  // namespace qim_app_shared::external_calendars::testing
