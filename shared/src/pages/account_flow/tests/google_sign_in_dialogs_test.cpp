/*
 * Drives the Google sign-in dialogs through whole attempts, with a fake identity server, a fake
 * Google and a fake browser in place of the real ones. Each test starts an attempt on a window's
 * cells, lets the task end, runs the host's steps once and then counts the overlays still open.
 * Waiting for the task before the host steps keeps the outcome independent of timing.
 */
#include <gtest/gtest.h>

#include "pages/account_flow/google_sign_in_dialogs.h"
#include "pages/sign_in_flow/sign_in_flow.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_browser/fake_browser.h"
#include "testing/fake_identity/fake_google_sign_in.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::pages::account_flow {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
using namespace std::chrono_literals;
using tavik::testing::FakeBrowser;

constexpr const char* kHost = "accounts.example.test";

class GoogleSignInTask : public tavik::testing::ClientServicesTest {
 protected:
  void SetUp() override {
    ClientServicesTest::SetUp();
    m_identity.emplace(server());
    // Built from the identity, so it is emplaced second, and as the later member it is destroyed
    // first.
    m_google.emplace(*m_identity, kHost);
  }
  // The browser consents as `email`.
  FakeBrowser::Consent consent(std::string email) {
    // Takes the state out of the opened URL, trades it for a code and answers with the query the
    // browser would bring back.
    return [this, email](const std::string& url) {
      const std::string code = m_google->consent(tavik::testing::url_query_value(url, "state"), email);
      return tavik::testing::google_return_query(url, code);
    };
  }
  google_sign_in::GoogleSignInSettings settings(FakeBrowser* browser) {
    google_sign_in::GoogleSignInSettings s;
    s.authorization_host = kHost;
    s.deadline = 10s;
    // Without a browser the opener still reports success, so the attempt waits for a return that
    // never comes.
    s.open_browser = browser ? browser->opener() : [](const std::string&) { return true; };
    return s;
  }

 private:
  std::optional<tavik::testing::FakeIdentity> m_identity;
  std::optional<tavik::testing::FakeGoogleSignIn> m_google;
};

// A window's controller and login cells without a real window; the constructor attaches the
// overlay runtime that the dialogs open on.
struct Window {
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 600, 1});
  sign_in_flow::SignInPageCells cells;
  google_sign_in::GoogleSignInCellsRef google = std::make_shared<google_sign_in::GoogleSignInCells>();
  Window() { sign_in_flow::attach_overlay(cells, rt::overlay_runtime_new()); }
  // A frame is built before counting, so the number is that of the overlays left after it.
  std::size_t dialogs() {
    rt::overlay_build_frame(cells.login->overlay, *c);
    return cells.login->overlay.runtime->entries.size();
  }
  // One host frame's sign-in steps once the task has stored its result.
  std::optional<sign_in_flow::SignInRoute> finish() {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(10s));
    // The Google step comes before the result is taken, the same order as in the host's frame.
    google_sign_in_host_step(*cells.login, *google);
    return sign_in_flow::take_email_sign_in_result(cells);
  }
};

TEST_F(GoogleSignInTask, CancelBeforeTheBeginReplyOpensNoBrowserAndShowsNothing) {
  // Holds the begin reply back for 1.5 seconds, so the cancel arrives while the task still waits
  // for it.
  server().set_behaviour("/api", {.delay = 1500ms});
  Window w;
  FakeBrowser browser(consent("x@b.c"));
  w.google->settings = settings(&browser);
  google_sign_in_start(w.cells.login, w.google);
  EXPECT_EQ(w.dialogs(), 1u);
  google_sign_in::google_sign_in_cancel(*w.google);
  // A cancelled attempt gives no route, and the zero dialogs below show that it raises no failure
  // message either.
  EXPECT_EQ(w.finish(), std::nullopt);
  EXPECT_EQ(w.dialogs(), 0u);
  EXPECT_TRUE(browser.opened().empty());
}

TEST_F(GoogleSignInTask, TheHostLandsAfterTheReturnOrShowsLoginFailed) {
  {
    Window w;
    FakeBrowser browser(consent("x@b.c"));
    w.google->settings = settings(&browser);
    google_sign_in_start(w.cells.login, w.google);
    EXPECT_EQ(w.finish(), sign_in_flow::SignInRoute::Landing);
    EXPECT_EQ(w.dialogs(), 0u);
    browser.join();
  }
  {
    Window w;
    w.google->settings = settings(nullptr);
    // Short, so the attempt that no browser answers fails soon.
    w.google->settings.deadline = 200ms;
    google_sign_in_start(w.cells.login, w.google);
    // A second start while the first runs is refused.
    google_sign_in_start(w.cells.login, w.google);
    // The first attempt's cancel dialog and the refusal's message.
    EXPECT_EQ(w.dialogs(), 2u);
    EXPECT_EQ(w.finish(), std::nullopt);
    EXPECT_EQ(w.dialogs(), 2u);  // the refusal and "Login Failed"
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::account_flow
