/*
 * Drives the feedback dialog through its widgets against a fake service, then checks what is
 * shown, what was sent and what stays stored for user u1. A test shows the dialog, builds frames,
 * types and presses Submit. The submission runs as a spawned task, so settle() has to wait for it
 * and build more frames before the outcome can be checked. The fake can hold an answer back or
 * refuse the next request, which is how the lost and refused cases are made.
 */
#include <gtest/gtest.h>

#include "core/horlane/tests/client_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "shell/dialogs/about/feedback/feedback_dialog.h"
#include "shell/dialogs/about/feedback/pending_feedback.h"
#include "testing/fake_calendar/fake_calendar_feedback.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::shell::dialogs::about::feedback {
namespace {

namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
using tavik::testing::FakeFeedback;
using tavik::testing::FeedbackAnswer;
using namespace std::chrono_literals;

constexpr const char* kRetry = "Submission could not be confirmed. Your request is saved; retry to check or complete it.";
constexpr const char* kThanks =
    "Thank you, your feedback has been gratefully received and will be sent to department 12 for processing by a focus "
    "group which will meditate upon it. There will be soul-searching and self-improvement.";

// The fixture starts with u1 signed in; tests that need another state sign out themselves.
class FeedbackDialog : public core::horlane::testing::ClientFixture {
 protected:
  void SetUp() override {
    ClientFixture::SetUp();
    // Works on a copy of the current configuration, so everything but the address and the timeout
    // stays as the base fixture set it.
    auto config = std::make_shared<core::kd_sockets::BackendConfig>(*core::kd_sockets::backend_config());
    config->base_url = service.base_url();
    config->timeout = 10s;
    core::kd_sockets::transport_set_backend_config(config);
  }
  void TearDown() override {
    // Lets go of any answer still held, as after a test that stopped early; otherwise its task
    // could not finish within the wait below. The overlay is released only after the tasks have
    // ended.
    intake.release();
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    rt::overlay_runtime_release(overlay);
    ClientFixture::TearDown();
  }
  // Builds twice, so that whatever the first build changes has been through another build before a
  // test looks.
  void frame() {
    rt::overlay_build_frame(overlay, *c);
    rt::overlay_build_frame(overlay, *c);
  }
  // Gathers the widgets of one type from the open overlay entries, entry by entry. The pointers
  // belong to the controller's tree, so tests ask again after building frames rather than keep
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
  // Matches the whole text of a widget, not a part of it.
  bool shows(const std::string& text) {
    for (auto* t : widgets<vw::vantrel_text::VantrelText>()) {
      if (t->text == text) return true;
    }
    return false;
  }
  std::vector<vw::vantrel_text_input::VantrelTextInput*> inputs() { return widgets<vw::vantrel_text_input::VantrelTextInput>(); }
  void type(const std::string& title, const std::string& description) {
    auto fields = inputs();
    // A failed ASSERT leaves only this helper, not the test that called it; here it keeps the two
    // index accesses below in range. Field 0 is the title and field 1 the description.
    ASSERT_EQ(fields.size(), 2u);
    fields[0]->on_change(title);
    fields[1]->on_change(description);
  }
  void press(const std::string& label) {
    for (auto* b : widgets<vw::vantrel_button::VantrelButton>()) {
      // Takes the first button that has both the label and a tap handler.
      if (b->label == label && b->on_tap) {
        b->on_tap({});
        frame();
        // Returns at once because the frames just built may have replaced the widgets this loop
        // walks over.
        return;
      }
    }
    ADD_FAILURE() << "no button " << label;
  }
  // Runs frames until the submission's result was taken.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(20s));
    frame();
  }
  // The uuid is item 8 of the request's p3 and the title item 1. at() throws when fewer requests
  // arrived than the test expects.
  std::string sent_uuid(std::size_t i) { return service.requests("HAPI_SubmitFeedback").at(i).p3.at(8); }

  FakeFeedback intake{service};
  std::unique_ptr<vc::VantrelController> c = vc::controller_new({1000, 800, 1});
  rt::OverlayHandle overlay = rt::overlay_runtime_new();
};

TEST_F(FeedbackDialog, AConfirmedRequestClosesWithThanksAndLeavesNothingStored) {
  feedback_dialog_show(overlay);
  frame();
  // The spaces around the title are there to be trimmed: the request below must carry "Crash on
  // start".
  type("  Crash on start ", "It crashes.");
  press("Submit");
  settle();
  EXPECT_TRUE(shows(kThanks));
  // The one entry left is the thanks message, so the form itself has closed.
  EXPECT_EQ(overlay.runtime->entries.size(), 1u);
  // Equals only a successful read that found nothing; a storage failure would not compare equal.
  EXPECT_EQ(load_pending_feedback("u1"), PendingRead(std::nullopt));
  auto sent = service.requests("HAPI_SubmitFeedback");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3[1], "Crash on start");
  EXPECT_EQ(intake.records().size(), 1u);
}

// The window's close asks over texts typed and not yet sent; a request on
// its way is stored, and one the service confirmed is done with.
TEST_F(FeedbackDialog, HoldsTypedTextUntilTheRequestIsStored) {
  feedback_dialog_show(overlay);
  frame();
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
  type(" ", "");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "blank texts hold nothing";
  type("Crash on start", "It crashes.");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  press("Submit");
  // press() does not wait for the task, so this must hold whether or not the answer is already in.
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "stored as pending while it is sent";
  settle();
  EXPECT_TRUE(shows(kThanks));
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
}

TEST_F(FeedbackDialog, AnAnswerLostOnTheWayIsOfferedAgainWithTheSameUuidAfterSigningBackIn) {
  feedback_dialog_show(overlay);
  frame();
  type("Sync", "Sync is slow.");
  // The service still receives the request, but its answer waits for release().
  intake.hold();
  press("Submit");
  // Signing out before the request has arrived would test an unsent request instead of a lost
  // answer.
  ASSERT_TRUE(service.server().wait_for_requests(1, "HAPI_SubmitFeedback", 10s));
  // Signing out while the request is on its way closes the dialog and keeps the request.
  {
    // The guard lives only for this block, so the client state is no longer locked by it when the
    // frames are built.
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  frame();
  intake.release();
  settle();
  // The answer has come by now, yet with the user signed out it must not bring up the thanks
  // message.
  EXPECT_TRUE(overlay.runtime->entries.empty());
  auto kept = load_pending_feedback("u1");
  // The first test says the read succeeded, the second that it found a request.
  ASSERT_TRUE(kept && *kept);

  sign_in("u1", "tok");
  feedback_dialog_show(overlay);
  frame();
  EXPECT_TRUE(shows(kRetry));
  for (auto* input : inputs()) EXPECT_TRUE(input->read_only);
  press("Submit");
  settle();
  EXPECT_TRUE(shows(kThanks));
  EXPECT_EQ(sent_uuid(0), sent_uuid(1));
  // Two sends but one record: the repeated uuid lets the service recognise the second as the same
  // request.
  EXPECT_EQ(intake.records().size(), 1u);
}

TEST_F(FeedbackDialog, ARefusalUnlocksTheTextsWithAFreshUuid) {
  feedback_dialog_show(overlay);
  frame();
  type("Colours", "More colours.");
  intake.answer_next(FeedbackAnswer::Refuse, "400001");
  press("Submit");
  settle();
  const auto status = [&] {
    for (auto* t : widgets<vw::vantrel_text::VantrelText>()) {
      // rfind with position 0 is a test for the prefix. The reason after it is not pinned, only
      // that there is one: the prefix alone is 19 characters, so the status must be longer, and
      // the empty string returned when nothing matches fails too.
      if (t->text.rfind("Submission failed: ", 0) == 0) return t->text;
    }
    return std::string();
  }();
  EXPECT_GT(status.size(), std::string("Submission failed: ").size());
  EXPECT_EQ(load_pending_feedback("u1"), PendingRead(std::nullopt));
  for (auto* input : inputs()) EXPECT_FALSE(input->read_only);
  // Nothing is typed again, so this also shows that the refused texts stayed in the fields.
  press("Submit");
  settle();
  EXPECT_TRUE(shows(kThanks));
  // A refused uuid is not used again; the second submission counts as a new request.
  EXPECT_NE(sent_uuid(0), sent_uuid(1));
  EXPECT_EQ(service.requests("HAPI_SubmitFeedback").at(1).p3.at(1), "Colours");
}

TEST_F(FeedbackDialog, AStoredRequestThatIsNotValidIsDroppedAndTheDialogOpensFresh) {
  FeedbackRequest bad = FeedbackRequest::make();
  bad.title = "t";
  bad.description = "d";
  // Still a plain string, so the stored text parses and loads; it is the dialog's check of the
  // content that turns it down.
  bad.client_version = std::string(97, 'v');
  // Writes under the literal key rather than through store_pending_feedback, which pins the key's
  // prefix as well.
  ASSERT_TRUE(storage->write("tavikcal.feedback.pending.u1", pending_feedback_to_json(bad)));
  feedback_dialog_show(overlay);
  frame();
  EXPECT_TRUE(shows("This saved request is invalid."));
  for (auto* input : inputs()) EXPECT_FALSE(input->read_only);
  EXPECT_EQ(load_pending_feedback("u1"), PendingRead(std::nullopt));
}

TEST_F(FeedbackDialog, SignedOutGetsOnlyTheSignInNotice) {
  {
    auto guard = core::kd_core::client_state_lock();
    core::kd_core::client_sign_out_local(guard.session());
  }
  feedback_dialog_show(overlay);
  frame();
  EXPECT_TRUE(shows("Sign in to submit a bug report or feature request."));
  EXPECT_TRUE(inputs().empty());
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::about::feedback
