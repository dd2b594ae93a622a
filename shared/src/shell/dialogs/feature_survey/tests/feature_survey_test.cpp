/*
 * Drives the feature survey from presentation to submitted request against a fake calendar
 * service, with real overlay and controller objects but no window. Helpers build frames, find
 * widgets in the open overlays and call their callbacks directly, and the tests then read the
 * recorded feedback requests or the stored user metadata. Work started by a submit runs as spawned
 * tasks, so a test must settle before it looks at requests or at the overlay. The tests also cover
 * the once-per-account rule, waiting behind another dialog, and failed metadata writes.
 */
#include <gtest/gtest.h>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "core/user_metadata/user_metadata.h"
#include "shell/dialogs/feature_survey/feature_survey_dialog.h"
#include "shell/dialogs/feature_survey/feature_survey_presentation.h"
#include "testing/fake_calendar/fake_calendar_feedback.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/dialog/dialog_content.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::feature_survey {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using tavik::testing::FakeFeedback;
using tavik::testing::FeedbackAnswer;
using namespace std::chrono_literals;

// The base fixture provides the service, the storage and the sign-in; this one adds an overlay
// runtime and a controller of its own for each test.
class FeatureSurvey : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // Works on a copy of the current configuration, so only the address and the timeout differ
    // from it. It must be installed before the sign-in below, so that requests go to the fake
    // service.
    auto config = std::make_shared<core::kd_sockets::BackendConfig>(*core::kd_sockets::backend_config());
    config->base_url = service.base_url();
    config->timeout = 10s;
    core::kd_sockets::transport_set_backend_config(config);
    // Each run of a test is its own account, as the answers are cached for
    // the process and a case may run more than once in it.
    static int runs = 0;
    // The counter is shared by all tests of the fixture, so a repeated test gets a new name too,
    // such as "AnUnconfirmedAnswerIsResentUnchanged-3" and later "-12".
    user = std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
           std::to_string(++runs);
    sign_in(user, "tok");
  }
  void TearDown() override {
    // Tasks are waited for first, while the overlay and the service they may still use exist.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    rt::overlay_runtime_release(overlay);
    ClientFixture::TearDown();
  }
  void frame() {
    rt::overlay_build_frame(overlay, *c);
    rt::overlay_build_frame(overlay, *c);
  }
  // Collects the widgets of type W from every open overlay entry, in subtree order. The pointers
  // belong to the controller, so the helpers fetch them afresh on each call instead of keeping
  // them.
  template <class W>
  std::vector<W*> widgets() {
    std::vector<W*> out;
    for (const auto& entry : overlay.runtime->entries) {
      std::vector<vc::WidgetId> ids;
      vc::controller_collect_subtree(*c, entry.root, ids);
      for (auto id : ids) {
        if (auto* w = vc::controller_widget_as<W>(*c, id)) out.push_back(w);
      }
    }
    return out;
  }
  // Flips box `i` in collected order. Setting `checked` alone would not tell the survey, so the
  // callback is called by hand with the new value.
  void tick(std::size_t i) {
    auto boxes = widgets<vw::vantrel_checkbox::VantrelCheckbox>();
    ASSERT_EQ(boxes.size(), 4u);
    boxes[i]->checked = !boxes[i]->checked;
    boxes[i]->on_change(boxes[i]->checked);
  }
  // Taps the first button with this label that has a tap handler, then builds a frame. It returns
  // at once because that frame may change the widgets the loop is walking over.
  void press(const std::string& label) {
    for (auto* b : widgets<vw::vantrel_button::VantrelButton>()) {
      if (b->label == label && b->on_tap) {
        b->on_tap({});
        frame();
        return;
      }
    }
    ADD_FAILURE() << "no button " << label;
  }
  // The frame comes after the wait, so that the outcome of the finished request is applied to the
  // overlay before the test checks it.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    frame();
  }
  // The parameter list of feedback request `i`, counted from 0 in the order the service received
  // them.
  std::vector<std::string> sent(std::size_t i) { return service.requests("HAPI_SubmitFeedback").at(i).p3; }

  std::string user;
  FakeFeedback intake{service};
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 800, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
};

TEST_F(FeatureSurvey, NothingTickedSendsEveryAnswerFalse) {
  ASSERT_EQ(feature_survey_present(overlay, user), SurveyPresentation::Shown);
  frame();
  press("Submit");
  settle();
  const auto p3 = sent(0);
  EXPECT_EQ(p3[0], "feature");
  EXPECT_EQ(p3[1], "Next version feature preferences");
  // All four answers are present even when false, and the text is an empty string rather than a
  // missing key.
  EXPECT_EQ(p3[2], R"({"end_to_end_encryption":false,"notes":false,"other":false,"other_text":"","tasks":false})");
  EXPECT_TRUE(overlay.runtime->entries.empty());  // confirmed: closed, no notice
}

TEST_F(FeatureSurvey, OtherTextIsTrimmedAndSentOnlyWhileOtherIsTicked) {
  ASSERT_EQ(feature_survey_present(overlay, user), SurveyPresentation::Shown);
  frame();
  tick(Notes);
  tick(Other);
  frame();
  auto inputs = widgets<vw::vantrel_text_input::VantrelTextInput>();
  ASSERT_EQ(inputs.size(), 1u);
  inputs[0]->on_change("  Calendar sync ");
  // Unticking after typing leaves the text in the survey but out of the request; ticking again
  // below brings it back without retyping.
  tick(Other);
  // The first submit is refused, which keeps the dialog open for a second one with changed
  // answers.
  intake.answer_next(FeedbackAnswer::Refuse, "400001");
  press("Submit");
  settle();
  EXPECT_EQ(sent(0)[2], R"({"end_to_end_encryption":false,"notes":true,"other":false,"other_text":"","tasks":false})");
  tick(Other);
  press("Submit");
  settle();
  EXPECT_EQ(sent(1)[2],
            R"({"end_to_end_encryption":false,"notes":true,"other":true,"other_text":"Calendar sync","tasks":false})");
  EXPECT_NE(sent(0)[8], sent(1)[8]);  // a refusal drops the request
}

// After a server error the client cannot know whether the answer arrived, so the next submit
// repeats the same request.
TEST_F(FeatureSurvey, AnUnconfirmedAnswerIsResentUnchanged) {
  ASSERT_EQ(feature_survey_present(overlay, user), SurveyPresentation::Shown);
  frame();
  tick(Tasks);
  intake.answer_next(FeedbackAnswer::ServerError);
  press("Submit");
  settle();
  // This tick comes after the first submit and must not reach the resent request.
  tick(Notes);
  press("Submit");
  settle();
  // Compares the whole parameter lists, including entry 8, which differs between two separate
  // requests in the refusal test above.
  EXPECT_EQ(sent(0), sent(1));
}

TEST_F(FeatureSurvey, EachAccountSeesItOnceAndOnlyWhenNothingElseIsOpen) {
  qim::vantrel_overlay::dialog::DialogContent modal;
  modal.body = std::string("busy");
  const auto id = qim::vantrel_overlay::dialog::overlay_open_dialog(
      overlay, qim::vantrel_overlay::dialog::application_dialog_spec(), std::move(modal));
  frame();
  // Being blocked must not mark the survey as presented, or the offer after the modal closes would
  // show nothing.
  EXPECT_EQ(feature_survey_present(overlay, user), SurveyPresentation::Blocked);
  std::vector<std::string> rearmed;
  feature_survey_offer(overlay, user, [&](const std::string& u) { rearmed.push_back(u); });
  // No frame is built between the offer and this check: a blocked offer calls `rearm` before it
  // returns.
  EXPECT_EQ(rearmed, std::vector<std::string>{user});
  rt::overlay_close(overlay, id);
  frame();
  frame();

  feature_survey_offer(overlay, user, [&](const std::string& u) { rearmed.push_back(u); });
  frame();
  EXPECT_EQ(overlay.runtime->entries.size(), 1u);
  EXPECT_EQ(feature_survey_was_opened(user), qim::Result<bool>(true));
  // A third offer finds the account already presented: it neither opens a second entry nor asks to
  // be rearmed, so the count stays at the one from the blocked offer.
  feature_survey_offer(overlay, user, [&](const std::string& u) { rearmed.push_back(u); });
  frame();
  EXPECT_EQ(overlay.runtime->entries.size(), 1u);
  EXPECT_EQ(rearmed.size(), 1u);
}

// Metadata is read back without building a frame, so the flag has to be written by the present
// call itself, merged into what was stored.
TEST_F(FeatureSurvey, TheFlagIsStoredBeforeShowingAndKeepsOtherMetadata) {
  ASSERT_TRUE(core::user_metadata::store_user_metadata(*storage, user, {{"colour_history", {"#ff0000"}}}));
  ASSERT_EQ(feature_survey_present(overlay, user), SurveyPresentation::Shown);
  auto stored = core::user_metadata::load_user_metadata(*storage, user);
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["feature_feedback_opened"], true);
  EXPECT_EQ((*stored)["colour_history"], nlohmann::json({"#ff0000"}));
}

// A string "true" or the number 1 must read as not presented. Each case has its own account, since
// a cached answer would otherwise hide the next stored flag.
TEST_F(FeatureSurvey, OnlyTheBooleanTrueCountsAsPresented) {
  struct Case {
    const char* account;
    nlohmann::json flag;
    bool opened;
  };
  const Case cases[] = {{"flag-true", true, true}, {"flag-string", "true", false}, {"flag-one", 1, false}};
  for (const auto& c : cases) {
    const std::string account = user + "-" + c.account;
    ASSERT_TRUE(core::user_metadata::store_user_metadata(*storage, account, {{"feature_feedback_opened", c.flag}}));
    EXPECT_EQ(feature_survey_was_opened(account), qim::Result<bool>(c.opened)) << account;
  }
}

// With the flag unwritten the survey could come back at every start, so a failed write ends the
// presentation before a dialog opens.
TEST_F(FeatureSurvey, AFlagThatCannotBeStoredShowsNothing) {
  storage->set_fail_writes(true);
  EXPECT_EQ(feature_survey_present(overlay, user), SurveyPresentation::Failed);
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::feature_survey
