/*
 * Drives the check-in dialog from request to close against a fake wellbeing service. The fixture
 * stores one habit with its policy, open() loads and presents the day, and the tests then call the
 * same handlers the widgets use and advance frames through the probe. Where a test must look at a
 * load or save still in flight, it attaches the manual executor so that the work stays queued.
 * Results are read from the dialog's state, the visible text and the writes the fake has applied.
 */
#include "pages/wellbeing_checkin/checkin_dialog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pages/wellbeing/dialog_rows/tests/dialog_fixture.h"
#include "pages/wellbeing_checkin/checkin_view.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "wellbeing/controller/wellbeing_page_controller.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_detail.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_overlay/runtime/overlay_handle.h"

namespace qim_app_shared::pages::wellbeing_checkin {
namespace {

namespace wb = core::wellbeing;
namespace rt = qim::vantrel_overlay::runtime;
namespace wc = wellbeing_controller;
using nlohmann::json;
using tavik::testing::WellbeingFault;

constexpr const char* kOwner = "00000000-0000-4000-8000-000000000001";
constexpr const char* kHabit = "00000000-0000-4000-8000-0000000000a1";
constexpr const char* kPolicy = "00000000-0000-4000-8000-0000000000b1";
constexpr const char* kDay = "2026-01-05";
constexpr std::int64_t kNoonMs = wellbeing::testing::kDialogNoonMs;
const std::string kRev(64, 'd');

// The version 2 here matches the one given to put_record in SetUp, and the first test expects it
// back as expected_habit_version.
std::string habit_body() {
  return R"({"uuid":")" + std::string(kHabit) +
         R"(","title":"Walk","question":"Did you walk?","description":"","colour":"","icon":"",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"anytime","start_date":"2025-12-01","version":2,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

// An active yes/no habit on a daily schedule, so the dialog opens straight on "day". The zone is
// the one the dialog's title shows, and the start date lies before the tested days.
std::string policy_body() {
  return R"({"uuid":")" + std::string(kPolicy) + R"(","habit_uuid":")" + kHabit +
         R"(","effective_from":"2025-12-01","time_zone":"Europe/Berlin","state":"active",)"
         R"("answer":["boolean","","","","","",[]],"schedule":["fixed","daily",1,[],[],[],0,0,"","",0],)"
         R"("goal":["at_least","1","",true],"checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

class CheckinDialogTest : public wellbeing::testing::WellbeingDialogFixture {
 protected:
  std::string user() override { return kOwner; }
  void SetUp() override {
    // The base class goes first, because the detail fake is built on its service and fake.
    WellbeingDialogFixture::SetUp();
    detail.emplace(service, *fake);
    detail->set_server_now_ms(kNoonMs);
    fake->put_record({"habit", kHabit, "2", kRev, "0", "", "2025-12-01", habit_body()});
    fake->put_record({"policy", kPolicy, "1", kRev, "0", kHabit, "2025-12-01", policy_body()});
  }
  // Asks for the day's check-in and presents it once loaded.
  std::shared_ptr<CheckinDialog> open() {
    // The order matters: the request starts the load, wait() lets it finish, show_checkin_page
    // turns the loaded context into a dialog, and the frame draws it. A failed load makes the
    // returned pointer null, so callers assert on it.
    open_checkin_dialog(overlay, handles, kHabit, kDay);
    wait();
    auto dialog = show_checkin_page(overlay, handles);
    probe.frame();
    return dialog;
  }
  bool shows(const std::string& text) { return probe.shows_text(text); }

  std::optional<tavik::testing::FakeWellbeingDetail> detail;
};

TEST_F(CheckinDialogTest, AYesIsSavedForTheDaysEntryAndTheDialogClosesOnceRecorded) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(probe.open_count(), 1u) << "the loading dialog is gone";
  EXPECT_TRUE(probe.shows_label("Mon, 5 Jan 2026 \u00B7 Europe/Berlin"));
  EXPECT_TRUE(shows("Did you walk?"));
  EXPECT_EQ(dialog->state.selected_answer, "day");
  EXPECT_FALSE(dialog->delete_available->load()) << "nothing logged yet";

  choose_yes_no(dialog->state, "true");
  save_checkin(*dialog, false);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  EXPECT_EQ(dialog->state.pending_write->api, "HAPI_PutWellbeingHabitLog");
  const json payload = json::parse(dialog->state.pending_write->payload_json);
  // A literal uuid, so the day's entry id must come out the same on every run for this habit and
  // date; a random id would fail here.
  EXPECT_EQ(payload["entry"]["uuid"], "c924caf5-8587-5f4a-933c-38fa6276dee9");
  EXPECT_EQ(payload["entry"]["boolean"], true);
  // Nothing is logged for the day, so the write expects version 0.
  EXPECT_EQ(payload["expected_version"], 0);
  EXPECT_EQ(payload["expected_habit_version"], 2);

  // The outbox sends it; the controller records the operation; the dialog closes.
  for (int i = 0; i < 20 && probe.open_count() > 0; ++i) {
    wait();
    wc::run_wellbeing_page(handles);
    probe.frame();
  }
  EXPECT_EQ(probe.open_count(), 0u) << dialog->state.message;
  // A separate wait: the dialog closes when the outbox has recorded the write, which may be before
  // the service has applied it.
  for (int i = 0; i < 20 && fake->applied().empty(); ++i) {
    wait();
    wc::run_wellbeing_page(handles);
  }
  const auto applied = fake->applied();
  // Exactly one write, so sending the operation twice would fail here.
  ASSERT_EQ(applied.size(), 1u);
  EXPECT_EQ(json::parse(applied[0])["entry"]["boolean"], true);
  EXPECT_FALSE(handles.state->state.open_dialog) << "the dialog's id is forgotten once it closes";
}

// The window's close asks over a note typed into the answer until the
// outbox holds it; a tapped answer alone is nothing typed.
TEST_F(CheckinDialogTest, HoldsTypedTextWhileTheNoteDiffersUntilSaved) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
  choose_yes_no(dialog->state, "true");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "a choice is not typed text";
  set_note_text(dialog->state, "a long walk");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  set_note_text(dialog->state, "");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "typed back to what it opened with";
  set_note_text(dialog->state, "rain");
  // From here the state is locked, and checkin_holds_typed_text answers false although the note
  // still differs.
  save_checkin(*dialog, false);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "the outbox holds the words";
}

TEST_F(CheckinDialogTest, AfterAnOutboxErrorSaveResendsTheSameOperation) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  // Attached after open(), so the load has run normally and just the save stays queued, leaving
  // `saving` true for the checks that follow.
  executor.attach();
  choose_yes_no(dialog->state, "false");
  save_checkin(*dialog, false);
  ASSERT_TRUE(dialog->state.saving) << dialog->state.message;
  const std::string operation = dialog->state.pending_write->operation_uuid;
  save_checkin(*dialog, false);
  EXPECT_EQ(dialog->state.pending_write->operation_uuid, operation) << "a second press while saving does nothing";
  choose_yes_no(dialog->state, "true");
  // The draft still holds the "false" chosen before the save; the "true" was dropped by the lock.
  EXPECT_FALSE(*dialog->state.draft->entry.boolean) << "edits wait until the write settles";

  // The failure is set by hand, and the next frame lets the dialog's hook see it. The hook ends
  // the saving state but keeps the pending write.
  handles.state->state.outbox_error = wb::OutboxError{wb::OutboxFailure::Storage, {}};
  probe.frame();
  EXPECT_FALSE(dialog->state.saving);
  EXPECT_TRUE(shows("Could not save. Your draft is retained; try again. (storage)"));
  save_checkin(*dialog, true);
  EXPECT_FALSE(dialog->state.saving) << "Delete does nothing while a put is kept";
  // Drops the queued save and resets the outbox, so that the retry starts from an idle one.
  executor.clear();
  handles.outbox->reset();
  save_checkin(*dialog, false);
  EXPECT_TRUE(dialog->state.saving);
  // The retry must carry the first operation uuid: a new one would make it a different operation.
  EXPECT_EQ(dialog->state.pending_write->operation_uuid, operation);
}

TEST_F(CheckinDialogTest, AFailedLoadOffersRefresh) {
  // The injected code has to reappear in the message, which shows that the service's error reaches
  // the user.
  fake->inject("HAPI_GetMyWellbeingHabit", WellbeingFault::code("219910"));
  open_checkin_dialog(overlay, handles, kHabit, kDay);
  wait();
  EXPECT_FALSE(show_checkin_page(overlay, handles));
  probe.frame();
  EXPECT_TRUE(probe.shows_label("Answer today"));
  EXPECT_TRUE(shows("Could not load. Refresh to retry. (219910)"));
}

TEST_F(CheckinDialogTest, RequestsThatCannotOpenAreIgnored) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string date;
  };
  const Case cases[] = {
      {"no such date", [] {}, "2026-02-30"},
      {"date without zeros", [] {}, "2026-1-5"},
      {"outbox blocked", [&] { handles.state->state.outbox_error = wb::OutboxError{wb::OutboxFailure::QueueFull, {}}; }, kDay},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    open_checkin_dialog(overlay, handles, kHabit, c.date);
    // No target means the request was refused before any load began, not that a load failed later.
    EXPECT_FALSE(handles.state->state.checkin_target);
    probe.frame();
    EXPECT_EQ(probe.open_count(), 0u);
  }
}

TEST_F(CheckinDialogTest, AskingTwiceLoadsOnceAndAnotherHabitReplacesTheLoad) {
  // Holds the loads in the queue, so the loading dialog can be observed and a second request
  // arrives while the first is unfinished.
  executor.attach();
  open_checkin_dialog(overlay, handles, kHabit, kDay);
  open_checkin_dialog(overlay, handles, kHabit, kDay);
  EXPECT_EQ(executor.queued(), 1u);
  probe.frame();
  EXPECT_EQ(probe.open_count(), 1u) << "one loading dialog";
  // The same habit on another day is a different check-in, so it replaces the load instead of
  // being ignored.
  open_checkin_dialog(overlay, handles, kHabit, "2026-01-04");
  probe.frame();
  EXPECT_EQ(probe.open_count(), 1u) << "the first loading dialog closed";
  // Whatever was queued runs now, and the dialog must still open for the day asked for last.
  executor.run_all();
  auto dialog = show_checkin_page(overlay, handles);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->state.date, "2026-01-04");
  probe.frame();
  open_checkin_dialog(overlay, handles, kHabit, kDay);
  EXPECT_FALSE(handles.state->state.checkin_target) << "a check-in dialog is open";
}

TEST_F(CheckinDialogTest, ASignOutClosesTheDialog) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  // A changed sign-in generation is the sole signal given; the dialog has to notice it by itself
  // during its frames.
  handles.state->state.sign_in_generation += 1;
  probe.frame();
  probe.frame();
  EXPECT_EQ(probe.open_count(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_checkin
