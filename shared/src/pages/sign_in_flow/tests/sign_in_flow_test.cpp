/*
 * Drives the sign-in phases without running real sign-in tasks: a test starts a slot, finishes it
 * with a made-up outcome or failure, calls the phase, and checks the route and the dialogs left on
 * the overlay. The generation, token and notice that the phases consult belong to the shared
 * client state, so tests set them through its lock before calling a phase. The language and
 * response texts are shared too and are put back after each fixture test. The last test checks the
 * update notice's wording and that nothing opens when no notice waits.
 */
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "core/kdCore/signed_in_session.h"
#include "core/kdCore/tests/response_texts_in.h"
#include "core/kdSockets/failure_cause.h"
#include "core/kdSockets/replies.h"
#include "languages/translate.h"
#include "pages/sign_in_flow/sign_in_flow.h"
#include "pages/sign_in_flow/update_notice.h"
#include "testing/client_fixtures/client_fixture.h"
#include "texts/text_ids.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelLabel/vantrel_label.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"

namespace qim_app_shared::pages::sign_in_flow {
namespace {

namespace kc = core::kd_core;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using languages::Language;

class SignInFlowResults : public tavik::testing::ClientServicesTest {
 protected:
  // The response texts and the frame language outlive a test, so a case that ended in French would
  // otherwise hand French to the next one. The base class is torn down last, after these are
  // restored.
  void TearDown() override {
    core::kd_sockets::set_response_texts({});
    languages::set_frame_language(Language::en);
    tavik::testing::ClientServicesTest::TearDown();
  }
};

// The texts of the dialogs open on `overlay`, as a frame built into `c` shows them.
std::vector<std::string> open_dialog_texts(vc::VantrelController& c, const rt::OverlayHandle& overlay) {
  // The frame is built first because the loop reads the widgets from the controller that the frame
  // was built into.
  rt::overlay_build_frame(overlay, c);
  std::vector<std::string> texts;
  for (const auto& entry : overlay.runtime->entries) {
    std::vector<rt::WidgetId> ids;
    vc::controller_collect_subtree(c, entry.root, ids);
    for (rt::WidgetId w : ids) {
      // Labels and texts go into one list, so a caller cannot tell a title from a body by its
      // type.
      if (auto* l = vc::controller_widget_as<vw::vantrel_label::VantrelLabel>(c, w)) texts.push_back(l->text);
      if (auto* t = vc::controller_widget_as<vw::vantrel_text::VantrelText>(c, w)) texts.push_back(t->text);
    }
  }
  return texts;
}

// Only the generation and the step are set, as these decide whether the record is accepted and
// where it leads. The rest keeps its defaults.
kc::SignInOutcome outcome(std::uint64_t generation, kc::PendingStep step) {
  kc::SignInOutcome o;
  o.record.marker_generation = generation;
  o.pending_step = step;
  return o;
}

TEST_F(SignInFlowResults, AFinishedSignInRoutesByItsStepOnlyWhileItsSignInIsCurrent) {
  SignInPageCells cells;
  attach_overlay(cells, rt::overlay_runtime_new());
  // The lock is held only for this statement, since the temporary guard ends with it. The phases
  // below take the same lock themselves.
  const std::uint64_t now = kc::client_state_lock()->sign_in_generation;
  // The two expected routes differ in one row only: signed out meanwhile, where verification
  // answers Login and the email sign-in answers Landing.
  struct Case {
    const char* name;
    std::uint64_t generation;
    kc::PendingStep step;
    bool signed_in;
    std::optional<SignInRoute> login, verification;
  };
  const Case cases[] = {
      {"needs the code", now, kc::PendingStep::Verification, false, SignInRoute::Verify, SignInRoute::Verify},
      {"needs names", now, kc::PendingStep::Identity, false, SignInRoute::Onboarding, SignInRoute::Onboarding},
      {"ready", now, kc::PendingStep::None, true, SignInRoute::Landing, SignInRoute::Landing},
      {"ready but signed out meanwhile", now, kc::PendingStep::None, false, SignInRoute::Landing, SignInRoute::Login},
      {"an older sign-in", now - 1, kc::PendingStep::Verification, false, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.signed_in) {
      sign_in();
    } else {
      // The row before may have signed in, so the token is cleared explicitly. The guard ends with
      // this block, before a phase needs the lock.
      auto guard = kc::client_state_lock();
      guard->session_token.clear();
    }
    // The same slots serve every row, which works because the phase takes each result out again.
    // finish is given the generation that start returned.
    auto g = cells.login->slot->start("");
    cells.login->slot->finish(*g, outcome(c.generation, c.step));
    EXPECT_EQ(take_email_sign_in_result(cells), c.login);
    g = cells.verify->verification->start("");
    cells.verify->verification->finish(*g, outcome(c.generation, c.step));
    EXPECT_EQ(take_verification_results(cells), c.verification);
    // Holds for the older sign-in as well: an outcome that is turned down is still used up, so it
    // does not come back in the next frame.
    EXPECT_FALSE(cells.verify->verification->has_result());
  }
}

TEST_F(SignInFlowResults, AFailedSignInRoutesNowhereAndShowsADialogUnlessItNeedsNone) {
  struct Case {
    const char* name;
    kc::SignInCause cause;
    bool dialog;
  };
  // A cancelled Google sign-in needs no word; a required update has its own notice.
  const Case cases[] = {
      {"refused", kc::SignInCause::Refused, true},
      {"another step failed", kc::SignInCause::Other, true},
      {"cancelled", kc::SignInCause::Cancelled, false},
      {"update required", kc::SignInCause::UpdateRequired, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New cells and a new overlay for each row, so a dialog opened by one row is not counted in
    // the next.
    SignInPageCells cells;
    attach_overlay(cells, rt::overlay_runtime_new());
    auto g = cells.login->slot->start("");
    // The message is the same in every row, which leaves the cause alone to decide whether a
    // dialog opens.
    cells.login->slot->finish(*g,
                              tl::unexpected(kc::SignInFailure{c.cause, std::nullopt, "Invalid email or password"}));
    EXPECT_EQ(take_email_sign_in_result(cells), std::nullopt);
    // An opened dialog counts as pending work before any frame is built, so no controller is
    // needed here.
    EXPECT_EQ(rt::overlay_has_pending_work(cells.login->overlay), c.dialog);
    EXPECT_FALSE(cells.login->slot->has_result());
  }
}

TEST_F(SignInFlowResults, ARequiredUpdateOpensNoFailureDialogOnAnySignInPage) {
  // The host's update notice says it; a failure dialog would show the marker.
  const kc::SignInFailure update{kc::SignInCause::UpdateRequired, std::nullopt, "APP_UPDATE_REQUIRED:2.5.0"};
  const kc::SignInFailure refused{kc::SignInCause::Refused, std::nullopt, "Invalid email or password"};
  // The refused failure is the control: it must open a dialog on both pages, which shows that the
  // check would notice one for the update too.
  for (const auto* failure : {&update, &refused}) {
    SCOPED_TRACE(failure->message);
    SignInPageCells cells;
    attach_overlay(cells, rt::overlay_runtime_new());
    auto g = cells.create_account->slot->start("");
    cells.create_account->slot->finish(*g, tl::unexpected(*failure));
    EXPECT_EQ(take_email_sign_in_result(cells), std::nullopt);
    EXPECT_EQ(rt::overlay_has_pending_work(cells.create_account->overlay), failure == &refused);
    // A second set of cells with its own overlay keeps the create-account dialog out of the
    // account setup check.
    SignInPageCells setup;
    attach_overlay(setup, rt::overlay_runtime_new());
    g = setup.onboarding->slot->start("");
    setup.onboarding->slot->finish(*g, tl::unexpected(*failure));
    EXPECT_EQ(take_account_setup_result(setup), std::nullopt);
    EXPECT_EQ(rt::overlay_has_pending_work(setup.onboarding->overlay), failure == &refused);
  }
}

// The dialog a finished code request opens reads from the table in the
// language the page shows, whatever language was shown when the request
// finished: "Verification email" with the request's sentence (and, if the
// request's time was not saved, why, told by its cause where the detail is
// not in the user's language), or "Resend Failed" with the spacing of
// requests.
TEST_F(SignInFlowResults, ACodeRequestsDialogIsToldInTheLanguageShownWhenItOpens) {
  const std::string requested_en =
      "Code requested. Check your inbox and spam folder. Email limits may prevent another message: one request per "
      "five minutes and three per 24 hours.";
  const std::string spacing_en =
      "Another code can be requested five minutes after the previous request. Check your inbox and spam folder; an "
      "earlier valid code still works.";
  const kc::SignInFailure unsaved{kc::SignInCause::Other, std::nullopt, "Could not write the session database"};
  const kc::SignInFailure too_soon{kc::SignInCause::ResendTooSoon, std::nullopt, "Too soon"};
  // Looks up the language shown at the time of the call, not the one shown when the lambda is
  // made.
  const auto table = [](languages::TextId text) {
    return std::string(languages::translate(languages::frame_language(), text));
  };
  const auto requested = [&] { return table(texts::program::code_requested_check_your); };
  // Outside English the failure's own message is not expected; the text for the Storage cause
  // stands in its place, after the request's sentence and the one about its time.
  const auto unsaved_told = [&] {
    return requested() + " " + table(texts::program::the_time_of_this) +
           core::kd_sockets::failure_cause_text(core::kd_sockets::FailureCause::Storage);
  };
  const kc::SessionNotice sent(kc::SessionNoticeCause::CodeRequested, "");
  const kc::SessionNotice sent_unsaved(kc::SessionNoticeCause::CodeRequestedTimeUnsaved, "", unsaved);
  // A row with a failure finishes the request with it; a row without one finishes it normally and
  // is told through the notice.
  struct Case {
    const char* name;
    Language language;
    kc::SessionNotice notice;
    std::optional<kc::SignInFailure> failure;
    languages::TextId title;
    // The dialog's body, while `language` is shown.
    std::function<std::string()> body;
  };
  const languages::TextId email = texts::additional::verification_email;
  const languages::TextId failed = texts::account_setup::resend_failed;
  const Case cases[] = {
      {"sent, in English", Language::en, sent, {}, email, [&] { return requested_en; }},
      {"sent, in German", Language::de, sent, {}, email, requested},
      {"sent, in French", Language::fr, sent, {}, email, requested},
      {"time unsaved, in English", Language::en, sent_unsaved, {}, email,
       [&] { return requested_en + " The time of this request could not be saved: " + unsaved.message; }},
      {"time unsaved, in German", Language::de, sent_unsaved, {}, email, unsaved_told},
      {"time unsaved, in French", Language::fr, sent_unsaved, {}, email, unsaved_told},
      {"too soon, in English", Language::en, {}, too_soon, failed, [&] { return spacing_en; }},
      {"too soon, in German", Language::de, {}, too_soon, failed, [&] { return table(texts::program::another_code_can_be); }},
      {"too soon, in French", Language::fr, {}, too_soon, failed, [&] { return table(texts::program::another_code_can_be); }},
  };
  for (const auto& c : cases) {
    // A German row finishes while French is shown; English and French rows finish while German is.
    // The language at the finish thus differs from the row's own each time.
    SCOPED_TRACE(c.name);
    // The request finishes while another language is shown.
    kc::test_texts::show_in(c.language == Language::de ? Language::fr : Language::de);
    // Set for failure rows too, where the empty notice replaces the one left by an earlier row.
    kc::client_state_lock()->notice = c.notice;
    SignInPageCells cells;
    attach_overlay(cells, rt::overlay_runtime_new());
    auto g = cells.verify->code_request->start("");
    ASSERT_TRUE(g);
    if (c.failure) {
      cells.verify->code_request->finish(*g, tl::unexpected(*c.failure));
    } else {
      cells.verify->code_request->finish(*g, std::monostate{});
    }
    // The switch has to come before the take, because the dialog's text is made there.
    kc::test_texts::show_in(c.language);
    EXPECT_EQ(take_verification_results(cells), std::nullopt);
    // Evaluated only now, since most bodies are looked up in the language being shown.
    const std::string body = c.body();
    // Never the English sentence in another language.
    if (c.language != Language::en) {
      // The request's sentence is searched for as a part, because the unsaved-time body has more
      // text after it. The spacing sentence would be the whole body, so a plain comparison is
      // enough.
      EXPECT_EQ(body.find(requested_en), std::string::npos);
      EXPECT_NE(body, spacing_en);
    }
    auto controller = vc::controller_new({800, 600, 1});
    // The dialog may show other texts besides these, so only the title and the body are required.
    EXPECT_THAT(open_dialog_texts(*controller, cells.verify->overlay),
                ::testing::IsSupersetOf({table(c.title), body}));
    rt::overlay_runtime_release(cells.verify->overlay);
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::sign_in_flow

namespace qim_app_shared::pages::sign_in_flow {
namespace {

TEST(UpdateNotice, NamesThisVersionAndTheRequiredOne) {
  // The expected sentence contains this program's own version, so it has to change whenever
  // kClientVersion does. It also needs English as the frame language.
  EXPECT_EQ(update_required_message("2.5.0"),
            "You must update tavik.cal before signing in. Your version is 2.4.4; version 2.5.0 or later is required.");
  // A demand an earlier case's reply left is that case's: with none waiting, no notice shows.
  core::kd_sockets::take_update_required_notice();
  // A real runtime is passed, so the empty answer comes from the missing notice and not from a
  // missing window.
  EXPECT_FALSE(show_update_notice(qim::vantrel_overlay::runtime::overlay_runtime_new()));
}

}  // namespace
}  // namespace qim_app_shared::pages::sign_in_flow
