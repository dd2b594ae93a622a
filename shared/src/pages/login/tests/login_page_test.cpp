/*
 * Tests the login page without a window: a controller, the real form and a fake identity service
 * behind the client fixture. The Page helper types into fields, runs one frame's step and waits
 * for the sign-in task. Client state, response texts and the frame language outlive a Page, so
 * tests that change them put them back or sign out where a later check could notice. Positions are
 * in window units, where the 800 by 900 px window is 2 by 2 and a widget's x and y are its centre.
 */
#include <gtest/gtest.h>

#include "app_icons/app_icons.h"
#include "core/kdCore/tests/response_texts_in.h"
#include "core/kdCore/transport_context.h"
#include "core/kdSockets/replies.h"
#include "core/kdCore/signed_in_session.h"
#include "pages/login/login_page.h"
#include "testing/client_fixtures/client_fixture.h"
#include "testing/fake_identity/fake_identity.h"
#include "core/kdCore/session_commit.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::login {
namespace {

namespace kc = core::kd_core;
namespace vc = qim::vantrel_controller;
namespace rt = qim::vantrel_overlay::runtime;
using Input = qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;

// A login page with its own controller, cells and overlay. The overlay is set before the views are
// built, and login_submit needs it for its dialogs.
struct Page {
  std::unique_ptr<VantrelController> c = vc::controller_new({800, 900, 1});
  LoginCellsRef cells = std::make_shared<LoginCells>();
  LoginViews views;
  Rect window{0, 0, 2, 2};
  Page() {
    cells->overlay = rt::overlay_runtime_new();
    views = build_login_views(*c, window, cells);
  }
  // One frame in its order: sync the widgets with the session, build the overlays, then lay out.
  // Checks on visibility, field text or positions need a step after the change they look for.
  void step() {
    login_page_sync(*c, views, *cells, window);
    rt::overlay_build_frame(cells->overlay, *c);
    vc::controller_ensure_layout(*c);
  }
  Input& input(WidgetId id) { return *vc::controller_widget_as<Input>(*c, id); }
  // The cells learn of text only through on_change, so it is called by hand after the widget's
  // text is set.
  void type(WidgetId id, const std::string& text) {
    input(id).set_text(text);
    input(id).on_change(text);
  }
  // Waits for the task and takes its result out of the slot. Returns an empty string for a
  // successful sign-in, the failure's text for a failed one, and "no result" if the slot holds
  // nothing, so a missing outcome cannot pass for success.
  std::string finish() {
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
    auto result = cells->slot->take_result();
    if (!result) return "no result";
    return *result ? std::string() : kc::sign_in_failure_text(result->error());
  }
};

class LoginPage : public tavik::testing::ClientServicesTest {};

TEST_F(LoginPage, SignInRunsWithWhatWasTypedAndTakesThePasswordOutOfTheForm) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("act@b.c", "p@ss word\"#", "active");
  struct Case {
    const char* email;
    const char* password;
    const char* error;  // empty: signed in
  };
  // The successful case comes last because the stage check after the loop needs the session it
  // leaves. Its password has a space, a quote and a hash, which must reach the service unchanged.
  const Case cases[] = {{"", "", "Email and password are required"},
                        {"act@b.c", "wrong", "Invalid email or password"},
                        {"act@b.c", "p@ss word\"#", ""}};
  Page page;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password);
    page.type(page.views.email, c.email);
    page.type(page.views.password, c.password);
    login_submit(page.cells);
    // Checked before waiting for the task: login_submit itself empties the cell, whatever the
    // outcome will be.
    EXPECT_EQ(page.cells->password, "");
    EXPECT_EQ(page.finish(), c.error);
    // The field on screen is emptied by the sync, not by the submit, so it takes a step to see it.
    page.step();
    EXPECT_EQ(page.input(page.views.password).text, "");
  }
  EXPECT_EQ(kc::client_state_lock()->session_stage, kc::SessionStage::ServicesReady);
}

TEST_F(LoginPage, AnUpdateTheServiceRequiresIsLeftForTheUpdateNotice) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("act@b.c", "secret", "active");
  identity.script("EAAPI_Login", tavik::testing::FakeIdentityScript{.fail_code = "200014"});
  Page page;
  page.type(page.views.email, "act@b.c");
  page.type(page.views.password, "secret");
  login_submit(page.cells);
  // finish() is not used here because it reduces the failure to its text, and this test needs the
  // cause.
  EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(10)));
  auto result = page.cells->slot->take_result();
  ASSERT_TRUE(result);
  ASSERT_FALSE(*result);
  EXPECT_EQ(result->error().cause, kc::SignInCause::UpdateRequired);
  // The notice must still be there to take: the sign-in reports the cause but does not use the
  // notice up.
  const auto notice = core::kd_sockets::take_update_required_notice();
  EXPECT_TRUE(notice);
}

TEST_F(LoginPage, EnterInEitherFieldSignsInWithWhatWasTyped) {
  tavik::testing::FakeIdentity identity(server());
  identity.add_account("act@b.c", "secret", "active");
  // Each round builds a new page, so nothing typed or focused in the first can help the second.
  for (bool in_password : {true, false}) {
    SCOPED_TRACE(in_password ? "password field" : "email field");
    Page page;
    page.step();
    page.type(page.views.email, "act@b.c");
    page.type(page.views.password, "secret");
    const WidgetId field = in_password ? page.views.password : page.views.email;
    // Enter goes to the focused widget, so the field must have focus before the key is sent.
    ASSERT_TRUE(vc::controller_focus_widget(*page.c, field));
    EXPECT_TRUE(vc::controller_key_action(*page.c, qim::vantrel_widgets::KeyAction::Enter));
    EXPECT_EQ(page.cells->password, "");
    EXPECT_EQ(page.finish(), "");
    {
      // Signing out lets the second round start without the first one's session.
      auto guard = kc::client_state_lock();
      EXPECT_EQ(guard->email, "act@b.c");
      kc::client_sign_out_local(guard.session());
    }
  }
  // One request per round: Enter submits once, not once per field.
  EXPECT_EQ(identity.count("EAAPI_Login"), 2u);
}

TEST_F(LoginPage, TheFormFollowsANewSessionAndTheStatusLineTheNotice) {
  Page page;
  page.step();
  EXPECT_FALSE(vc::controller_shown_chain(*page.c, page.views.status));
  page.type(page.views.password, "typed");
  {
    // The session is changed directly in the client state, under its lock; the block releases the
    // lock before step(), which reads that state.
    auto guard = kc::client_state_lock();
    guard->email = "restored@b.c";
    guard->notice = "Restoring your account\u2026";
  }
  page.step();
  EXPECT_EQ(page.input(page.views.email).text, "restored@b.c");
  EXPECT_EQ(page.input(page.views.password).text, "");
  EXPECT_TRUE(vc::controller_shown_chain(*page.c, page.views.status));
  EXPECT_EQ(vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*page.c, page.views.status)->text,
            "Restoring your account\u2026");
  // The session is the same as at the last step, so the sync must leave the newly typed address
  // alone.
  page.type(page.views.email, "other@b.c");
  page.step();
  EXPECT_EQ(page.input(page.views.email).text, "other@b.c");
}

// The notice a failed sign-in leaves ("Sign in to continue your saved
// account.") shows without moving the form: the next click on "Forgot
// Password?" or a field lands where the user saw it.
TEST_F(LoginPage, TheNoticeLineShowsWithoutMovingTheForm) {
  Page page;
  page.step();
  // Collects the bounds of four controls below the notice line, which would shift if the line
  // changed height.
  const auto places = [&] {
    std::vector<Rect> out;
    for (WidgetId id : {page.views.email, page.views.password, page.views.forgot, page.views.sign_in})
      out.push_back(vc::controller_widget_bounds(*page.c, id).value_or(Rect{}));
    return out;
  };
  const std::vector<Rect> before = places();
  {
    auto guard = kc::client_state_lock();
    guard->notice = "Sign in to continue your saved account.";
  }
  page.step();
  ASSERT_TRUE(vc::controller_shown_chain(*page.c, page.views.status));
  const std::vector<Rect> after = places();
  for (std::size_t i = 0; i < before.size(); ++i) {
    // The tolerance is far below a pixel: the window is 2 units for 900 px, so 1e-5 is about 0.005
    // px.
    EXPECT_NEAR(after[i].y, before[i].y, 1e-5f) << "control " << i << " moved";
    EXPECT_NEAR(after[i].x, before[i].x, 1e-5f) << "control " << i << " moved";
  }
  {
    // The client state outlives this page, so the notice is cleared for the tests that follow.
    auto guard = kc::client_state_lock();
    guard->notice.clear();
  }
}

// The session ends while German is shown and the page is drawn in French. The French text can only
// appear if the notice is put into words when shown, not when the session ends.
TEST_F(LoginPage, AServiceEndedSessionIsToldInTheLanguageShownNotTheOneItEndedIn) {
  Page page;
  page.step();
  kc::test_texts::show_in(languages::Language::de);
  {
    auto guard = kc::client_state_lock();
    guard->email = "ended@b.c";
    kc::end_session_with_notice(guard.session(), false, kc::SessionEnd::Revoked);
  }
  kc::test_texts::show_in(languages::Language::fr);
  page.step();
  EXPECT_TRUE(vc::controller_shown_chain(*page.c, page.views.status));
  EXPECT_EQ(vc::controller_widget_as<qim::vantrel_widgets::vantrel_text::VantrelText>(*page.c, page.views.status)->text,
            *languages::response_code_message("200003", languages::Language::fr));
  // Response texts and frame language are shared by the whole process and would otherwise leak
  // into later tests.
  core::kd_sockets::set_response_texts({});
  languages::set_frame_language(languages::Language::en);
}

TEST_F(LoginPage, TheEyeOnThePasswordFieldTogglesMaskedAndPlainText) {
  ASSERT_TRUE(qim_app_shared::app_icons::register_app_icons());
  Page page;
  page.step();
  EXPECT_EQ(page.input(page.views.email).icon, nullptr);
  ASSERT_NE(page.input(page.views.password).icon, nullptr);
  page.type(page.views.password, "s3cret");
  // One asterisk for each character: "s3cret" has six.
  EXPECT_EQ(page.input(page.views.password).display_text(), "******");

  // The icon sits at the field's trailing edge; a press there flips the mask.
  const auto box = vc::controller_widget_bounds_after_layout(*page.c, page.views.password);
  ASSERT_TRUE(box);
  // x is the field's centre, so half the width reaches the trailing edge. The 0.02 steps back
  // inside it, which is 8 px of the 800 px window.
  const vc::Point icon{box->x + box->width / 2 - 0.02f, box->y};
  const auto tap = [&] {
    vc::controller_pointer_down(*page.c, icon, false);
    // A tap is dispatched only if the release was not handled already, so one press never toggles
    // the mask twice.
    if (!vc::controller_pointer_up(*page.c, icon, false)) vc::controller_dispatch_tap(*page.c, icon);
  };
  tap();
  EXPECT_EQ(page.input(page.views.password).display_text(), "s3cret");
  tap();
  EXPECT_EQ(page.input(page.views.password).display_text(), "******");
}

TEST_F(LoginPage, TheForgotLinkIsASmallLineThatOpensTheReset) {
  Page page;
  int opened = 0;
  // Installed after the page was built, which works because the link looks the handler up when
  // pressed.
  page.cells->forgot_password = [&] { ++opened; };
  page.step();
  const auto box = vc::controller_widget_bounds_after_layout(*page.c, page.views.forgot);
  ASSERT_TRUE(box);
  // Converts window units to pixels: 20 px is about 0.044 units, and 0.044 * 900 / 2 gives 20
  // again.
  EXPECT_NEAR(box->height * 900 / 2, 20.0f, 0.5f);
  const vc::Point middle{box->x + box->width / 2, box->y};
  vc::controller_pointer_down(*page.c, middle, false);
  if (!vc::controller_pointer_up(*page.c, middle, false)) vc::controller_dispatch_tap(*page.c, middle);
  EXPECT_EQ(opened, 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::login
