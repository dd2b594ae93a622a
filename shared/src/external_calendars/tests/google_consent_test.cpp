/*
 * Runs the whole consent flow against a fake Google and a fake browser: the client opens the
 * consent address, the browser follows it back, and the code it returns is exchanged for tokens.
 * Each test then checks what the user gets to see and whether a refresh token was stored. The
 * token is stored under user, client and account together, so the tests look it up by all three.
 * Runs that fail must leave nothing behind.
 */
#include <gtest/gtest.h>

#include "external_calendars/google/google_consent.h"
#include "external_calendars/tests/google_fixture.h"
#include "testing/fake_browser/fake_browser.h"

namespace qim_app_shared::external_calendars::google {
namespace {

using tavik::testing::FakeBrowser;
using tavik::testing::FakeGoogle;
using testing::kClientId;
constexpr const char* kNewAccount = "new@example.com";

// Adds to the shared fixture a fake that knows the client, one call that runs a consent to its
// end, and a look into the token storage.
class GoogleConsent : public testing::GoogleFixture {
 protected:
  void SetUp() override {
    GoogleFixture::SetUp();
    google.set_client(kClientId, "test-secret");
  }
  // Joins the browser before returning, so that the pages and addresses it recorded are complete
  // when a test reads them. The deadline of 20 seconds keeps a lost return from hanging the run.
  qim::Result<GoogleAccess> connect(FakeBrowser& browser) {
    GoogleConsentSettings settings;
    settings.open_browser = browser.opener();
    settings.deadline = std::chrono::seconds(20);
    auto result = connect_google_account(settings);
    browser.join();
    return result;
  }
  // Always looks under user-1, and a failed read looks the same as a token that is not there.
  std::optional<std::string> stored(const std::string& account) {
    auto read = m_storage->read(google_refresh_token_key("user-1", kClientId, account));
    return read ? *read : std::nullopt;
  }
};

TEST_F(GoogleConsent, ConsentStoresTheRefreshTokenOfTheAccountGoogleNamed) {
  google.set_consent(kNewAccount);
  FakeBrowser browser(tavik::testing::follow_consent_page);
  auto access = connect(browser);
  ASSERT_TRUE(access) << access.error().message;
  EXPECT_EQ(access->account, kNewAccount);

  // The consent address: client_id first, the 64-digit state last, the
  // three scopes joined by "+" with their punctuation escaped.
  ASSERT_EQ(browser.opened().size(), 1u);
  const std::string address = browser.opened()[0];
  const std::string query = address.substr(address.find('?') + 1);
  EXPECT_EQ(query.rfind("client_id=", 0), 0u);
  const std::string state = tavik::testing::url_query_value(address, "state");
  EXPECT_EQ(state.size(), 64u);
  // "state=" has 6 characters and the value 64, so the last 70 of the query must be exactly this
  // pair.
  EXPECT_EQ(query.substr(query.size() - 70), "state=" + state);
  EXPECT_NE(query.find("&scope=https%3A%2F%2Fwww.googleapis.com%2Fauth%2Fcalendar.calendarlist.readonly+https%3A%2F%2F"),
            std::string::npos);
  // A SHA-256 hash has 32 bytes, which take 43 characters in base64url without padding.
  EXPECT_EQ(tavik::testing::url_query_value(address, "code_challenge").size(), 43u);

  // The code grant carried a verifier of three version-4 UUIDs.
  const auto grants = google.requests("/token");
  ASSERT_FALSE(grants.empty());
  const std::string verifier = tavik::testing::url_query_value("?" + grants.back().body, "code_verifier");
  // Each UUID gives 32 hexadecimal digits once its dashes are gone, so three make 96.
  ASSERT_EQ(verifier.size(), 96u);
  EXPECT_EQ(verifier.find_first_not_of("0123456789abcdef"), std::string::npos);
  // Positions count from 1 here, hence the -1. Digit 13 of each UUID is its version and digit 17
  // its variant; the next UUIDs follow 32 further on, at 45 and 77, and at 49 and 81.
  for (std::size_t at : {13u, 45u, 77u}) EXPECT_EQ(verifier[at - 1], '4') << at;
  for (std::size_t at : {17u, 49u, 81u}) EXPECT_NE(std::string("89ab").find(verifier[at - 1]), std::string::npos) << at;

  // The browser's favicon request was turned away before the return.
  ASSERT_EQ(browser.pages().size(), 2u);
  EXPECT_EQ(browser.pages()[0].status, 404);
  EXPECT_EQ(browser.pages()[1].status, 200);

  const std::string key = google_refresh_token_key("user-1", kClientId, kNewAccount);
  EXPECT_EQ(key.size(), 105u);
  const auto token = stored(kNewAccount);
  ASSERT_TRUE(token);
  // The stored token is one Google accepts for the account.
  auto later = google_access_token(kNewAccount);
  EXPECT_TRUE(later) << (later ? "" : later.error().message);
}

// A reply without a refresh token is an error only if none is stored yet; otherwise the account
// connects and the stored token has to survive unchanged. A denial must end before any code is
// exchanged, which the grant count of 0 shows.
TEST_F(GoogleConsent, RefusedOrOnlineOnlyConsentStoresNothing) {
  struct Case {
    const char* name;
    FakeGoogle::ConsentAnswer answer;
    bool stored_before;
    const char* error;  // nullptr: connected
    std::size_t grants;
  };
  const Case cases[] = {
      {"denied", FakeGoogle::ConsentAnswer::Deny, false, "Google Calendar authorization: access_denied", 0},
      {"no refresh token, none stored", FakeGoogle::ConsentAnswer::AllowWithoutRefreshToken, false,
       "Google did not grant offline Calendar access; reconnect and allow access", 1},
      {"no refresh token, one stored", FakeGoogle::ConsentAnswer::AllowWithoutRefreshToken, true, nullptr, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new account for each case keeps a token stored for one from being found by another.
    const std::string account = "acct" + std::to_string(++n) + "@example.com";
    if (c.stored_before) store_refresh_token(account, "kept-token");
    google.set_consent(account, c.answer);
    // The fake counts over the whole test, so each case compares the difference.
    const std::size_t grants_before = google.code_grant_count();
    FakeBrowser browser(tavik::testing::follow_consent_page);
    auto access = connect(browser);
    EXPECT_EQ(google.code_grant_count() - grants_before, c.grants);
    if (c.error) {
      ASSERT_FALSE(access);
      EXPECT_EQ(access.error().message, c.error);
    } else {
      ASSERT_TRUE(access) << access.error().message;
    }
    EXPECT_EQ(stored(account), c.stored_before ? std::optional<std::string>("kept-token") : std::nullopt);
  }
}

TEST_F(GoogleConsent, AnAccountChangeOrABlankAddressWhileTheBrowserWasOpenStoresNothing) {
  google.set_consent(kNewAccount);
  // Only the first of the two runs meets this reply. It holds an address of spaces, which must not
  // become an account name.
  google.script("userinfo", tavik::testing::HttpReply::json(R"({"email":"   "})"));
  FakeBrowser blank(tavik::testing::follow_consent_page);
  auto access = connect(blank);
  ASSERT_FALSE(access);
  EXPECT_EQ(access.error().message, "Google did not return the account email");

  // The user changes after the consent has begun and before the browser returns. The token then
  // belongs to neither user with certainty, so the flow has to give up.
  FakeBrowser switching([this](const std::string& address) {
    sign_in("user-2");
    return tavik::testing::follow_consent_page(address);
  });
  access = connect(switching);
  ASSERT_FALSE(access);
  EXPECT_EQ(access.error().message, "Account changed during Google authorization");
  EXPECT_EQ(stored(kNewAccount), std::nullopt);
}

TEST_F(GoogleConsent, AHandlerThatFindsNoBrowserEndsTheWaitWithTheBrowserError) {
  google.set_consent(kNewAccount);
  // "false" starts and exits failing, as xdg-open does without a browser; the
  // other never starts. Both must end long before the deadline of ten minutes.
  for (const char* handler : {"false", "tavik-no-such-url-handler"}) {
    SCOPED_TRACE(handler);
    GoogleConsentSettings settings;
    // No open_browser is set here, so the real start of a handler program is tested.
    settings.url_handler = handler;
    settings.deadline = std::chrono::seconds(20);
    auto access = connect_google_account(settings);
    ASSERT_FALSE(access);
    EXPECT_EQ(access.error().message, "Could not open a browser for Google Calendar");
  }
  // No browser ever returned with a code, so there was nothing to exchange and nothing to store.
  EXPECT_EQ(google.code_grant_count(), 0u);
  EXPECT_EQ(stored(kNewAccount), std::nullopt);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::google
