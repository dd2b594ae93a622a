/*
 * Tests the public identity step against a fake identity service: first how a failure message
 * picks the dialog's text and buttons, then the page itself with an account still waiting for its
 * public details. The fixture signs in, and its tests advance by hand: a frame updates the page
 * and builds the overlays, and settling waits for the spawned tasks before one more frame picks up
 * what they left. Everything the tests check sits in the shared cells, the fake's request counts
 * or the client's session state.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/native_auth/recovery/identity_sign_out.h"
#include "core/kdCore/session_view.h"
#include "pages/onboarding/public_identity_dialogs.h"
#include "pages/onboarding/public_identity_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"

namespace qim_app_shared::pages::onboarding {
namespace {

namespace kc = core::kd_core;
namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
using tavik::testing::FakeIdentity;
using tavik::testing::FakeIdentityScript;

TEST(PublicIdentityFailure, BodyAndButtonsFollowTheMessage) {
  struct Case {
    const char* message;
    bool loaded;
    const char* body;
    bool two_buttons;
  };
  const char* unavailable = "That username is unavailable. Please choose another.";
  const char* changed = "Your public details changed elsewhere. Reload them before continuing.";
  // The choice depends on the message and on whether details were loaded. Without loaded details
  // every row expects Sign Out and Refresh. With them, a plain unavailable handle or a busy task
  // does not, while a conflict or a change elsewhere does. The second row mentions both an
  // unavailable handle and a conflict: the handle decides the text, the conflict the buttons.
  const Case cases[] = {
      {"Identity: handle is unavailable", true, unavailable, false},
      {"handle is unavailable after a conflict", true, unavailable, true},
      {"Public details changed elsewhere. Reopen Profile to review them before saving.", true, changed, true},
      {"task already in progress", true, "Could not save your public details. Please try again.", false},
      {unavailable, false, unavailable, true},
      {"Identity: Public identity conflict", false, changed, true},
      {"Identity token rejected", false, "Could not load your public details. Please try again.", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    const auto choice = public_identity_failure_choice(c.message, c.loaded);
    EXPECT_EQ(choice.body, c.body);
    EXPECT_EQ(choice.sign_out_and_refresh, c.two_buttons);
  }
}

class PublicIdentityStep : public tavik::testing::ClientServicesTest {
 protected:
  // The account must exist before the sign-in, and the overlay runtime before the first frame. A
  // failed ASSERT here makes GoogleTest skip the test body.
  void SetUp() override {
    ClientServicesTest::SetUp();
    identity = std::make_unique<FakeIdentity>(server());
    identity->add_account("p@b.c", "pw", "pending_public_identity");
    ASSERT_TRUE(kc::native_auth::password_sign_in("p@b.c", "pw", false));
    cells->overlay = rt::overlay_runtime_new();
  }
  // The page update runs first, so a dialog it opens is built and laid out in the same frame.
  void frame() {
    public_identity_page_update(cells);
    rt::overlay_build_frame(cells->overlay, *c);
    vc::controller_ensure_layout(*c);
  }
  // A failed wait returns from this helper only: its frame is skipped, but the calling test goes
  // on.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    frame();
  }
  // An id that was never set counts as closed, so callers can pass the page's optional ids
  // directly.
  bool open(std::optional<OverlayId> id) { return id && rt::overlay_is_open(cells->overlay, *id); }
  std::unique_ptr<FakeIdentity> identity;
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({800, 900, 1});
  PublicIdentityCellsRef cells = std::make_shared<PublicIdentityCells>();
};

TEST_F(PublicIdentityStep, LoadsOpensTheDialogAndSavesToAnActiveAccount) {
  frame();
  EXPECT_TRUE(cells->page.owner_user);
  frame();
  settle();
  // One load for the owner, however many frames pass.
  EXPECT_EQ(identity->count("EAAPI_GetPublicIdentity"), 1u);
  ASSERT_TRUE(open(cells->page.dialog));
  // The loaded details alone are not enough to submit; both fields have to be filled in first.
  EXPECT_FALSE(cells->submit_enabled->load());
  // The flag picks the field: true is the display name, false the handle.
  public_identity_field_changed(*cells, true, "Anne");
  public_identity_field_changed(*cells, false, "@Alice_1");
  EXPECT_TRUE(cells->submit_enabled->load());
  // Submitted twice before anything settles: the count of 1 below shows that a second press during
  // a save sends nothing.
  public_identity_submit_start(cells);
  public_identity_submit_start(cells);
  settle();
  EXPECT_EQ(identity->count("EAAPI_CompletePublicIdentity"), 1u);
  frame();
  EXPECT_FALSE(cells->page.owner_user);
  EXPECT_FALSE(open(cells->page.dialog));
  EXPECT_EQ(kc::client_state_lock()->session_stage, kc::SessionStage::ServicesReady);
}

TEST_F(PublicIdentityStep, AClosedDialogComesBackUnlessTheFailureDialogShows) {
  frame();
  settle();
  ASSERT_TRUE(open(cells->page.dialog));
  rt::overlay_close(cells->overlay, *cells->page.dialog);
  frame();
  frame();
  ASSERT_TRUE(open(cells->page.dialog));
  public_identity_failure_dialog(cells, "first");
  // Kept because the next call puts the new dialog's id in the same cell; the old id then has to
  // read as closed.
  const auto first = cells->page.failure_dialog;
  public_identity_failure_dialog(cells, "second");
  EXPECT_FALSE(open(first));
  ASSERT_TRUE(open(cells->page.failure_dialog));
  // The same close and two frames as above, but now a failure dialog is open, so the details
  // dialog must stay away.
  rt::overlay_close(cells->overlay, *cells->page.dialog);
  frame();
  frame();
  EXPECT_FALSE(open(cells->page.dialog));
}

TEST_F(PublicIdentityStep, SignOutEndsTheSessionUnlessTheServiceRefuses) {
  struct Case {
    const char* name;
    FakeIdentityScript script;
    bool signed_out;
    const char* notice;
  };
  const Case cases[] = {
      {"refused", FakeIdentityScript{.fail_code = "Sign-out refused"}, false, ""},
      {"unreachable", FakeIdentityScript{.drop_reply = true}, true, kc::native_auth::kSignedOutLocallyNote},
      {"confirmed", FakeIdentityScript{}, true, ""},
  };
  // Inside this loop c is the table row and hides the fixture's controller.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (kc::current_session_snapshot().user_uuid.empty()) {
      identity->add_account(std::string(c.name) + "@b.c", "pw", "pending_public_identity");
      ASSERT_TRUE(kc::native_auth::password_sign_in(std::string(c.name) + "@b.c", "pw", false));
    }
    identity->script("EAAPI_SignOut", c.script);
    // A lost reply still counts as signed out, with a notice that it happened locally; only an
    // explicit refusal fails and keeps the account.
    auto done = kc::native_auth::identity_sign_out(kc::current_session_snapshot());
    EXPECT_EQ(bool(done), c.signed_out);
    const auto view = kc::signed_in_session_view();
    EXPECT_EQ(!view.account, c.signed_out);
    EXPECT_EQ(view.notice, c.notice);
    if (c.signed_out) {
      // The read itself must succeed and hold nothing: signing out also removes the stored
      // checkpoint.
      EXPECT_FALSE(m_storage->read("tavikcal.identity-checkpoint").value());
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::onboarding
