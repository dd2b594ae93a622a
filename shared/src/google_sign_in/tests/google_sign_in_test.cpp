/*
 * Runs whole sign-in attempts against a fake identity service, a fake Google and a fake browser.
 * The fixture builds the fakes, consent() scripts what the browser brings back, settings() points
 * the attempt at them, and run() blocks until the attempt ends and boils it down to its error
 * text, empty for success. The tests then look at the pages the browser got, the session, and the
 * requests the identity service recorded.
 */
#include <gtest/gtest.h>

#include "core/kdCore/signed_in_session.h"
#include "google_sign_in/google_desktop_sign_in.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_browser/fake_browser.h"
#include "testing/fake_identity/fake_google_sign_in.h"

namespace qim_app_shared::google_sign_in {
namespace {

namespace kc = core::kd_core;
using namespace std::chrono_literals;
using tavik::testing::FakeBrowser;
using tavik::testing::google_return_query;

// Given both to the fake Google and to the attempt's settings; the two must agree, or the consent
// address is refused before a browser opens.
constexpr const char* kHost = "accounts.example.test";

// The fakes are optionals because they need the server, which is asked for after the base SetUp
// has run. m_google is built on m_identity and declared after it, so it is destroyed first.
class GoogleSignIn : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    m_identity.emplace(server());
    m_google.emplace(*m_identity, kHost);
  }
  std::optional<tavik::testing::FakeIdentity> m_identity;
  std::optional<tavik::testing::FakeGoogleSignIn> m_google;
  tavik::testing::FakeIdentity& identity() { return *m_identity; }
  tavik::testing::FakeGoogleSignIn& google() { return *m_google; }

  // The browser consents as `email`, or returns with `error`.
  FakeBrowser::Consent consent(std::string email, std::string error = {}) {
    // The state is read from the consent address itself, so the code is tied to this attempt. With
    // an error no consent is recorded and the code stays empty.
    return [this, email, error](const std::string& url) {
      const std::string code = error.empty() ? google().consent(tavik::testing::url_query_value(url, "state"), email) : "";
      return google_return_query(url, code, error);
    };
  }
  GoogleSignInSettings settings(FakeBrowser* browser) {
    GoogleSignInSettings s;
    s.authorization_host = kHost;
    s.deadline = 10s;
    // Without a browser the opener still reports success but visits nothing, which leaves the
    // attempt waiting until its deadline.
    s.open_browser = browser ? browser->opener() : [](const std::string&) { return true; };
    return s;
  }
  // The channel lives in this frame, so the cancel sender stays alive during the whole attempt;
  // `keep` receives it only afterwards.
  std::string run(const GoogleSignInSettings& s, std::optional<CancelSender>* keep = nullptr) {
    auto channel = cancel_channel();
    auto returned = std::make_shared<std::atomic<bool>>(false);
    auto outcome = google_desktop_sign_in({channel.receiver, returned}, s);
    if (keep) keep->emplace(std::move(channel.sender));
    return outcome ? std::string() : outcome.error().message;
  }
};

TEST_F(GoogleSignIn, TheBrowsersReturnSignsTheAccountInAndCreatesItWhenNew) {
  identity().add_account("known@b.c", "pw", "active");
  // The first address has an account already and the second does not, so the second round has to
  // create one.
  for (const char* email : {"known@b.c", "new@b.c"}) {
    SCOPED_TRACE(email);
    FakeBrowser browser(consent(email));
    EXPECT_EQ(run(settings(&browser)), "");
    browser.join();
    const auto pages = browser.pages();
    // Two pages show that a request that was not the return got the 404 and left the wait running
    // for the real one.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].status, 404);
    EXPECT_EQ(pages[1].body, "Sign-in returned to tavik.cal. You can close this tab.");
    auto session = kc::current_session_snapshot();
    EXPECT_TRUE(session.signed_in());
    EXPECT_EQ(session.email, email);
  }
  // The login row carries the device descriptor with its os as a ninth entry.
  auto logins = identity().requests("EAAPI_LoginWithGoogleDesktop");
  ASSERT_EQ(logins.size(), 2u);
  ASSERT_EQ(logins[0].p4.size(), 1u);
  ASSERT_EQ(logins[0].p4[0].size(), 9u);
  EXPECT_EQ(logins[0].p4[0][8], "linux");
  // The sixth p3 value must differ between the two logins, so it cannot be a constant or carried
  // over from the first attempt.
  EXPECT_NE(logins[0].p3[5], logins[1].p3[5]);
}

TEST_F(GoogleSignIn, EachFailureEndsTheAttemptWithItsOwnText) {
  struct Case {
    const char* name;
    std::optional<std::string> url;  // the begin reply's authorization address
    std::string error;               // what the browser returns with
    std::chrono::milliseconds deadline;
    bool browser_visits;
    const char* message;
  };
  // The two refused addresses each break one rule: the first has the right host but plain http,
  // the second has https but another host. A denial in the browser ends with the same text as a
  // cancel in the UI. The last case opens nothing and runs into its 300 ms deadline.
  const Case cases[] = {
      {"denied", std::nullopt, "access_denied", 10s, true, "Google sign-in cancelled"},
      {"other error", std::nullopt, "server_error", 10s, true, "Google could not complete sign-in. Please try again."},
      {"http address", std::string("http://") + kHost + "/auth?state=x", "", 10s, false,
       "Identity returned an unexpected Google sign-in URL"},
      {"other host", "https://evil.example/auth", "", 10s, false, "Identity returned an unexpected Google sign-in URL"},
      {"browser closed", std::nullopt, "", 300ms, false, "Google sign-in timed out. Please try again."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The last case needs the fake's own address again to reach its timeout, so an override must
    // not last beyond the attempt it was set for.
    if (c.url) google().override_authorization_url(*c.url);
    FakeBrowser browser(consent("x@b.c", c.error));
    auto s = settings(c.browser_visits ? &browser : nullptr);
    s.deadline = c.deadline;
    EXPECT_EQ(run(s), c.message);
    browser.join();
  }
  // Counted over all the cases: none of these failures may get as far as the login request.
  EXPECT_EQ(identity().count("EAAPI_LoginWithGoogleDesktop"), 0u);
}

TEST_F(GoogleSignIn, AnAddressWhoseRedirectDiffersByATrailingSlashIsRefused) {
  auto s = settings(nullptr);
  bool opened = false;
  // Assigns and returns true in one step, so a call would be recorded and would also look like a
  // browser that started.
  s.open_browser = [&](const std::string&) { return opened = true; };
  // The fake answers with the redirect it was sent; rewrite it with a slash.
  identity().add_operation("EAAPI_BeginGoogleDesktopLogin", [](const tavik::testing::FakeEnvelope& e) {
    return tavik::testing::FakeEnvelope::success(
        e.req, {std::string("https://") + kHost + "/a?state=S&redirect_uri=" + e.p3[0] + "/", "attempt", "S"});
  });
  // Scheme and host are right and the state is "S" in both places, which leaves the added slash as
  // the mismatch. The exact comparison matters because the listener's return URL is built on the
  // redirect as it was sent.
  EXPECT_EQ(run(s), "Identity returned an inconsistent Google sign-in URL");
  EXPECT_FALSE(opened);
}

}  // namespace
}  // namespace qim_app_shared::google_sign_in
