/*
 * Drives the dialog through its public functions and its drawn widgets, against a fake service and
 * a page state filled in by hand. A typical test opens the dialog, calls settle() so that the load
 * finishes and a frame takes it, then edits and saves. Tests that look at a save in progress call
 * hold_outbox() first, and then play the outbox's part by writing its error or finished operation
 * into the shared state before the next frame.
 */
#include "pages/wellbeing/reflection_dialog/reflection_dialog.h"

#include <gtest/gtest.h>

#include "core/kdCore/session_commit.h"
#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_reflections.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelCheckbox/vantrel_checkbox.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;

constexpr const char* kSettingsUuid = "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee";
constexpr const char* kDay = "2024-03-01";
// Given to both the fake service and the page's model, since a reply under another generation is
// refused by the decoder.
constexpr const char* kGeneration = "99999999-9999-4999-8999-999999999999";
constexpr std::int64_t kNoonMs = 1'709'294'400'000;  // 2024-03-01 12:00 UTC

class ReflectionDialogTest : public wb::testing::GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    // The running test's name is part of the account name, which keeps the accounts of different
    // tests apart.
    session = fresh_account(std::string("reflect-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fake.emplace(service, kGeneration);
    reflections.emplace(service, *fake);
    reflections->set_server_now_ms(kNoonMs);
    auto& s = handles.state->state;
    s.model = wb::testing::sample_model(kGeneration);
    // The model and the fake service share one clock, so the service's today is kDay in the UTC
    // zone of the settings below.
    s.model.server_now_ms = kNoonMs;
    s.model.settings_uuid = kSettingsUuid;
    // Stored under the same uuid that settings_uuid names; the dialog does not open when that uuid
    // is unset.
    s.model.records.edit()[{"settings", kSettingsUuid}] = wb::Record{
        "settings", kSettingsUuid, 1, std::string(64, 'f'), false, "", "",
        R"({"time_zone":"UTC","week_start":1,"categories":null,"habit_order":null,)"
        R"("quiet_hours":{"start":"22:00","end":"07:00","enabled":false},"view":"today",)"
        R"("notification_privacy":"full","version":3})"};
    s.cache_usable = s.cache_loaded = s.outbox_writable = true;
    // The state must belong to the session that signed in: a later change of sign_in_generation
    // closes an open dialog.
    s.account = session.user_uuid;
    s.sign_in_generation = session.sign_in_generation;
  }
  void TearDown() override {
    executor.clear();  // outbox runs the test held back are dropped, not run
    // Loads still running must end before the runtime services are detached and the base fixture
    // is torn down.
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
    core::kd_sockets::attach_runtime_services(nullptr);
    GateFixture::TearDown();
  }
  void frame() { probe.frame(); }
  // Lets the load run against the fake, then the dialog take it.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
    frame();
  }
  // From here on the outbox's tasks wait in the test's queue instead of running.
  void hold_outbox() { executor.attach(); }
  template <class W>
  std::vector<W*> widgets() {
    return probe.widgets<W>();
  }
  // Compares whole strings, and looks at text widgets and checkbox labels alone. What a text field
  // holds or a button's caption is not found here.
  bool shows(const std::string& text) {
    for (auto* t : widgets<vw::vantrel_text::VantrelText>()) {
      if (t->text == text) return true;
    }
    for (auto* b : widgets<vw::vantrel_checkbox::VantrelCheckbox>()) {
      if (b->label == text) return true;
    }
    return false;
  }
  // The uuid has to be the one derived for this account and day, and the date has to be the day
  // itself, or the load is refused. The single item is padded to three on loading. The body's
  // version 2 is separate from the record's version given to put().
  std::string item_body(const std::string& first, const std::string& day = kDay) {
    return R"({"uuid":")" + reflection_uuid(session.user_uuid, day) + R"(","date":")" + day +
           R"(","time_zone":"UTC","items":[{"text":")" + first + R"(","why":""}],"complete":false,"version":2})";
  }
  // Lists the fields in widget order; the first is the text of the first good thing.
  std::vector<std::string> field_texts() {
    std::vector<std::string> out;
    for (auto* f : widgets<vw::vantrel_text_input::VantrelTextInput>()) out.push_back(f->text);
    return out;
  }

  core::kd_core::SessionSnapshot session;
  std::optional<tavik::testing::FakeWellbeing> fake;
  std::optional<tavik::testing::FakeWellbeingReflections> reflections;
  wc::testing::ManualExecutor executor;
  wb::WellbeingPageHandles handles;
  testing::OverlayProbe probe;
  // Refers into probe, which is declared before it because members are initialised in order of
  // declaration.
  rt::OverlayHandle& overlay = probe.overlay;
};

TEST_F(ReflectionDialogTest, ANeverWrittenDayOffersThreeEmptyItemsAndNoDelete) {
  // With no date given the dialog falls back to the service's day, and date_text holds it before
  // the load has finished.
  auto dialog = open_reflection_dialog(overlay, handles, std::nullopt, std::nullopt);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->form.date_text, kDay) << "the service's today";
  settle();
  ASSERT_TRUE(dialog->form.draft) << dialog->form.message;
  EXPECT_FALSE(dialog->form.draft->exists);
  // A day never written has no stored items; the three empty ones come from the padding in the
  // decoder.
  EXPECT_EQ(dialog->form.draft->reflection.items, std::vector<ReflectionItem>(3));
  EXPECT_FALSE(shows("Delete this answer?"));
  EXPECT_TRUE(shows("Good thing 3"));
  // Three items with a text and a why make six fields. The date is an input button and is not
  // counted.
  EXPECT_EQ(widgets<vw::vantrel_text_input::VantrelTextInput>().size(), 6u) << "three pairs; the day is picked";
  const auto days = widgets<vw::vantrel_input_button::VantrelInputButton>();
  ASSERT_EQ(days.size(), 1u);
  EXPECT_EQ(days[0]->caption(), "Date");
  EXPECT_FALSE(shows("Refresh to load")) << "the day is loaded";
  EXPECT_EQ(days[0]->value_text(), "Friday, 1 March 2024");
}

// Another day picked drops the fields of the day shown before anything can
// be saved, and fills them with the picked day's own words.
TEST_F(ReflectionDialogTest, APickedDayLoadsItsOwnWords) {
  // 2024 is a leap year, so the day before 1 March is 29 February.
  constexpr const char* kYesterday = "2024-02-29";
  // The last argument is the record's version, the number a later write sends as expected_version.
  reflections->put(session.user_uuid, kDay, item_body("tea"), 4);
  reflections->put(session.user_uuid, kYesterday, item_body("rain", kYesterday), 5);
  auto dialog = open_reflection_dialog(overlay, handles, std::string(kDay), std::nullopt);
  ASSERT_TRUE(dialog);
  settle();
  ASSERT_TRUE(dialog->form.draft) << dialog->form.message;
  EXPECT_EQ(field_texts().front(), "tea");

  set_reflection_date_text(dialog->form, kYesterday);
  EXPECT_FALSE(dialog->form.draft) << "today's words stay with today";
  // The draft is already gone although no frame has run, so a save pressed at this moment finds
  // nothing to send.
  save_reflection(*dialog);
  EXPECT_FALSE(dialog->form.pending_request) << "nothing to save before the day is loaded";
  EXPECT_FALSE(dialog->form.saving);
  // The handler has the form alone and can just mark the load as wanted. Without this frame
  // settle() would have no task to wait for, and its own frame would merely start the load.
  frame();  // starts the picked day's load
  settle();
  ASSERT_TRUE(dialog->form.draft) << dialog->form.message;
  EXPECT_EQ(dialog->form.draft->reflection.date, kYesterday);
  EXPECT_EQ(field_texts().front(), "rain");
  EXPECT_EQ(widgets<vw::vantrel_input_button::VantrelInputButton>()[0]->value_text(), "Thursday, 29 February 2024");
}

TEST_F(ReflectionDialogTest, LoadFailuresShowTheirCode) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string message;
  };
  // The stray record makes the reply hold two, which the decoder refuses with its own code. In the
  // second case the read itself fails, and the service's code is passed on without decoding.
  const Case cases[] = {
      {"two records",
       [&] { reflections->add_stray_record({"reflection", "77777777-7777-4777-8777-777777777777", 0, "", true, "", kDay, "{}"}); },
       "Could not load. Refresh to retry. (219910)"},
      {"service code", [&] { reflections->fail_next("219004"); }, "Could not load. Refresh to retry. (219004)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    auto dialog = open_reflection_dialog(overlay, handles, std::string(kDay), std::nullopt);
    ASSERT_TRUE(dialog);
    settle();
    EXPECT_EQ(dialog->form.message, c.message);
    EXPECT_FALSE(dialog->form.draft);
    EXPECT_TRUE(shows(c.message));
  }
}

TEST_F(ReflectionDialogTest, DeletingALiveDaySendsOnlyItsVersionAndRevision) {
  reflections->put(session.user_uuid, kDay, item_body("tea"), 4);
  auto dialog = open_reflection_dialog(overlay, handles, std::string(kDay), std::nullopt);
  ASSERT_TRUE(dialog);
  settle();
  ASSERT_TRUE(dialog->form.draft) << dialog->form.message;
  EXPECT_EQ(dialog->form.draft->reflection.items[0].text, "tea");
  auto boxes = widgets<vw::vantrel_checkbox::VantrelCheckbox>();
  // The delete box is there because the day has a stored entry, and it comes first.
  ASSERT_EQ(boxes.size(), 2u);
  ASSERT_EQ(boxes[0]->label, "Delete this answer?");
  const std::string revision = dialog->form.draft->revision;
  EXPECT_FALSE(revision.empty());
  // Goes through the widget's own callback, so the link from the box to the draft is tested too.
  boxes[0]->on_change(true);
  frame();
  EXPECT_FALSE(shows("Good thing 1")) << "deleting hides the items";
  // Must come before the save: with the outbox's tasks held, the request stays pending and the
  // saving state can be looked at.
  hold_outbox();
  save_reflection(*dialog);
  ASSERT_TRUE(dialog->form.pending_request);
  EXPECT_EQ(dialog->form.pending_request->api, "HAPI_DeleteMyThreeGoodThings");
  // The version is 4, from the record the fake stored, and not the 2 inside its body. No item text
  // is sent.
  EXPECT_EQ(dialog->form.pending_request->payload_json,
            R"({"date":"2024-03-01","expected_revision":")" + revision + R"(","expected_version":4})");
  frame();
  EXPECT_TRUE(shows("Saving on this device…"));
  // The gate shared with the buttons is shut while the save is under way.
  EXPECT_FALSE(dialog->buttons_enabled->load());
}

// The window's close asks over words typed since the day loaded, and only then.
TEST_F(ReflectionDialogTest, HoldsTypedTextWhileTheItemsDifferFromTheLoadedDay) {
  reflections->put(session.user_uuid, kDay, item_body("tea"), 4);
  auto dialog = open_reflection_dialog(overlay, handles, std::string(kDay), std::nullopt);
  ASSERT_TRUE(dialog);
  settle();
  ASSERT_TRUE(dialog->form.draft) << dialog->form.message;
  // The comparison is with the loaded items after padding, so neither "tea" nor the two empty
  // items count as typed.
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "the loaded words are saved ones";
  set_reflection_item_why(dialog->form, 0, "warm");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  set_reflection_item_why(dialog->form, 0, "");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "typed back to what was loaded";
  // Index 2 is one of the padded items; text in it differs from the loaded empty one.
  set_reflection_item_text(dialog->form, 2, "a walk");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
}

TEST_F(ReflectionDialogTest, HandlersIgnoreStaleItemsAndLockedForms) {
  auto dialog = open_reflection_dialog(overlay, handles, std::string(kDay), std::nullopt);
  ASSERT_TRUE(dialog);
  settle();
  ASSERT_TRUE(dialog->form.draft);
  const ReflectionDraft before = *dialog->form.draft;
  // The draft has items 0 to 2, so 3 is the first index past the end.
  set_reflection_item_text(dialog->form, 3, "x");
  set_reflection_item_why(dialog->form, 99, "x");
  // Compares the whole draft, so a stray write to any compared part of it would show.
  EXPECT_EQ(*dialog->form.draft, before);

  set_reflection_item_text(dialog->form, 0, "sun");
  set_reflection_item_text(dialog->form, 1, "rain");
  set_reflection_item_text(dialog->form, 2, "tea");
  hold_outbox();
  save_reflection(*dialog);
  ASSERT_TRUE(dialog->form.saving) << dialog->form.message;
  // Kept to show that the resend is the same operation, and to report that operation as finished
  // later.
  const std::string operation = dialog->form.pending_request->operation_uuid;
  // The three calls below reach a form that is saving, so each value is dropped, including the
  // date, which would otherwise clear the draft.
  set_reflection_item_text(dialog->form, 0, "changed");
  set_reflection_complete(dialog->form, true);
  set_reflection_date_text(dialog->form, "2024-03-02");
  EXPECT_EQ(dialog->form.draft->reflection.items[0].text, "sun");
  EXPECT_FALSE(dialog->form.draft->reflection.complete);
  EXPECT_EQ(dialog->form.date_text, kDay);

  // The outbox reports a failure: the request is kept and resent unchanged.
  handles.state->state.outbox_error = wb::OutboxError{wb::OutboxFailure::Storage, {}};
  frame();
  EXPECT_FALSE(dialog->form.saving);
  EXPECT_EQ(dialog->form.message, "Could not save. Your draft is retained; try again. (storage)");
  // Drops the held run of the first attempt and resets the outbox, so that the second save starts
  // from an empty queue.
  executor.clear();
  handles.outbox->reset();
  save_reflection(*dialog);
  // A rebuilt request could carry a new id; the equal one shows that the kept request was sent
  // again.
  EXPECT_EQ(dialog->form.pending_request->operation_uuid, operation);
  EXPECT_TRUE(dialog->form.saving);

  // Recorded: the dialog closes.
  handles.state->state.finished_operations.push_back(operation);
  // The dialog finds its own operation in the finished list. The test allows two frames for the
  // overlay to be gone.
  frame();
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
}

TEST_F(ReflectionDialogTest, ASignOutClosesTheDialog) {
  auto dialog = open_reflection_dialog(overlay, handles, std::string(kDay), std::nullopt);
  ASSERT_TRUE(dialog);
  // One frame without settle(), so the load may still be running when the sign-in changes.
  frame();
  // The account stays the same; the new generation is enough to close the dialog.
  handles.state->state.sign_in_generation += 1;
  frame();
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
}

TEST_F(ReflectionDialogTest, OpensOnlyWithUsableSettings) {
  handles.state->state.model.settings_uuid.reset();
  EXPECT_FALSE(open_reflection_dialog(overlay, handles, std::nullopt, std::nullopt));
  // Put back so that the second refusal can come from the outbox error and not from the settings.
  handles.state->state.model.settings_uuid = kSettingsUuid;
  handles.state->state.outbox_error = wb::OutboxError{wb::OutboxFailure::QueueFull, {}};
  EXPECT_FALSE(open_reflection_dialog(overlay, handles, std::nullopt, std::nullopt));
  EXPECT_EQ(executor.queued(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
