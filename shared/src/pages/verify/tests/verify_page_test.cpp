/*
 * Runs the verify page on a bare controller: a Page builds the widgets, a test sets the shared
 * client state or the page's cells, calls step() for one frame and reads the widgets back. The
 * later tests go on to a fake identity service and count the requests that reach it. The page code
 * locks the same client state, so the tests let go of that lock before they build or step a page.
 */
#include <gtest/gtest.h>

#include "core/kdCore/native_auth/operations/password_sign_in.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/verify/verify_actions.h"
#include "pages/verify/verify_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/layout.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::verify {
namespace {

namespace kc = core::kd_core;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace rt = qim::vantrel_overlay::runtime;

// One verify page with its own controller, cells and overlay. Changes to the client state show in
// the widgets only after the next step().
struct Page {
  std::unique_ptr<VantrelController> c = vc::controller_new({800, 900, 1});
  VerifyCellsRef cells = std::make_shared<VerifyCells>();
  VerifyViews views;
  Rect window{0, 0, 2, 2};
  Page() {
    // The page's actions open their dialogs through this handle, so it is set before a button can
    // be pressed.
    cells->overlay = rt::overlay_runtime_new();
    views = build_verify_views(*c, window, cells);
  }
  // One frame in order: the sync sets texts and visibility, the overlay adds what it has open, and
  // layout then runs over the result.
  void step() {
    verify_page_sync(*c, views, *cells, window);
    rt::overlay_build_frame(cells->overlay, *c);
    vc::controller_ensure_layout(*c);
  }
  // The cast result is dereferenced unchecked, so `id` must name a button of this page.
  const vw::vantrel_button::VantrelButton& button(WidgetId id) {
    return *vc::controller_widget_as<vw::vantrel_button::VantrelButton>(*c, id);
  }
  std::string text(WidgetId id) { return vc::controller_widget_as<vw::vantrel_text::VantrelText>(*c, id)->text; }
};

class VerifyPage : public tavik::testing::ClientServicesTest {};

// Each row is a client state and the widgets it must lead to. "restricted" is the odd one: the
// account still awaits its code, yet the code field is hidden and Submit, now "Continue", is
// disabled, while the existing-account button stays usable.
TEST_F(VerifyPage, ShowsTheStepTheAccountIsAt) {
  struct Case {
    const char* name;
    const char* state;
    kc::CheckpointProgress progress;
    bool in_flight;
    bool code_shown;
    const char* title;
    const char* button;
    bool submit_enabled;
    bool existing_enabled;
  };
  const Case cases[] = {
      {"waiting for the code", "pending_verification", kc::CheckpointProgress::Pending, false, true, "Verify Account",
       "Submit", true, true},
      {"busy", "pending_verification", kc::CheckpointProgress::Pending, true, true, "Verify Account", "Submit", false,
       false},
      {"restricted", "pending_verification", kc::CheckpointProgress::Restricted, false, false, "Resume account setup",
       "Continue", false, true},
      {"past the code", "pending_public_identity", kc::CheckpointProgress::Pending, false, false,
       "Resume account setup", "Continue", true, true},
      {"active", "active", kc::CheckpointProgress::VerifiedAwaitingServices, false, false, "Email verified",
       "Continue", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The block ends the lock before Page is built, because building the page reads the email
      // under the same lock.
      auto guard = kc::client_state_lock();
      kc::Checkpoint cp;
      cp.account_state = c.state;
      cp.progress = c.progress;
      guard->checkpoint = cp;
      guard->in_flight = c.in_flight;
      // The spaces around the address are deliberate: the prompt checked below must show it
      // trimmed.
      guard->email = "  new@b.c ";
    }
    Page page;
    page.step();
    EXPECT_EQ(vc::controller_shown_chain(*page.c, page.views.code), c.code_shown);
    EXPECT_EQ(vc::controller_shown_chain(*page.c, page.views.resend), c.code_shown);
    EXPECT_EQ(page.text(page.views.title), c.title);
    EXPECT_EQ(page.button(page.views.submit).label, c.button);
    EXPECT_EQ(page.button(page.views.submit).enabled, c.submit_enabled);
    EXPECT_EQ(page.button(page.views.existing).enabled, c.existing_enabled);
    // The prompt depends on the notice and the email, not on the step, so one text holds for every
    // row.
    EXPECT_EQ(page.text(page.views.prompt),
              "Check your email at new@b.c and enter the verification code to complete sign-in.");
  }
}

// With no email set the prompt is the short form. A notice takes its place on the next step, and
// clearing it brings the short form back, so the page must not keep the old notice.
TEST_F(VerifyPage, ANoticeReplacesThePromptUntilItIsCleared) {
  Page page;
  page.step();
  EXPECT_EQ(page.text(page.views.prompt), "Check your email and enter the verification code to complete sign-in.");
  kc::client_state_lock()->notice = "Code requested.";
  page.step();
  EXPECT_EQ(page.text(page.views.prompt), "Code requested.");
  kc::client_state_lock()->notice.clear();
  page.step();
  EXPECT_EQ(page.text(page.views.prompt), "Check your email and enter the verification code to complete sign-in.");
}

// A finished code request whose result is still in its slot counts as busy, so Submit must not
// start until that result is taken.
TEST_F(VerifyPage, SubmitDoesNothingWhileACodeRequestResultWaits) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("v@b.c", "pw", "pending_verification");
  identity.set_code("v@b.c", "123456");
  ASSERT_TRUE(kc::native_auth::password_sign_in("v@b.c", "pw", false));
  Page page;
  page.cells->code = "123456";
  // The slot is driven by hand, with no task behind it, so the waiting result is there for certain
  // when Submit is called.
  auto generation = page.cells->code_request->start("Resending code...");
  ASSERT_TRUE(generation);
  page.cells->code_request->finish(*generation, std::monostate{});
  start_verify_account(page.cells);
  EXPECT_FALSE(page.cells->verification->task_status().in_flight);
  // Taking the result empties the slot, and the same call as before now goes through.
  ASSERT_TRUE(page.cells->code_request->take_result());
  start_verify_account(page.cells);
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  auto result = page.cells->verification->take_result();
  ASSERT_TRUE(result);
  ASSERT_TRUE(*result) << result->error().message;
  // One request in all: the refused first call never reached the service.
  EXPECT_EQ(identity.count("EAAPI_VerifyAccount"), 1u);
}

// The code goes in through the field itself rather than the cells, so this also covers the field's
// change handler.
TEST_F(VerifyPage, EnterInTheCodeFieldSubmitsItWhileSubmitIsEnabled) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("v@b.c", "pw", "pending_verification");
  identity.set_code("v@b.c", "123456");
  ASSERT_TRUE(kc::native_auth::password_sign_in("v@b.c", "pw", false));
  Page page;
  page.step();
  auto& code = *vc::controller_widget_as<vw::vantrel_text_input::VantrelTextInput>(*page.c, page.views.code);
  ASSERT_TRUE(vc::controller_focus_widget(*page.c, page.views.code));
  ASSERT_TRUE(code.text_input("123456"));
  // While a sign-in operation runs, Submit is disabled and so is Enter.
  kc::client_state_lock()->in_flight = true;
  page.step();
  ASSERT_FALSE(page.button(page.views.submit).enabled);
  // Enter still counts as handled while Submit is disabled; what must not happen is a started
  // verification, checked on the next line.
  EXPECT_TRUE(vc::controller_key_action(*page.c, vw::KeyAction::Enter));
  EXPECT_FALSE(page.cells->verification->task_status().in_flight);
  kc::client_state_lock()->in_flight = false;
  // Submit's enabled state changes only in the sync, so clearing the flag has no effect on Enter
  // before this step.
  page.step();
  EXPECT_TRUE(vc::controller_key_action(*page.c, vw::KeyAction::Enter));
  ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  auto result = page.cells->verification->take_result();
  ASSERT_TRUE(result);
  // The service takes only the code that was typed.
  ASSERT_TRUE(*result) << result->error().message;
  EXPECT_EQ(identity.count("EAAPI_VerifyAccount"), 1u);
}

}  // namespace
}  // namespace qim_app_shared::pages::verify
