/*
 * Drives the habit dialog from request to stored result against a fake service. The fixture stores
 * two habits with one policy each. open_habit_manage_dialog starts a load, show_habit_manage_page
 * turns the finished load into a dialog, and the tests then read the dialog's state, the drawn
 * widgets or the fake's records. save_habit_changes leaves its request in state.pending_write, and
 * deliver runs the page until the fake has taken it. Checks on labels and open dialogs come after
 * a probe.frame(), because drawing happens there.
 */
#include "pages/wellbeing_manage/manage_dialog.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "pages/wellbeing/dialog_rows/tests/dialog_fixture.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "wellbeing/controller/wellbeing_page_controller.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::wellbeing_manage {
namespace {

namespace wb = core::wellbeing;
namespace rt = qim::vantrel_overlay::runtime;
namespace wc = wellbeing_controller;
using nlohmann::json;

constexpr const char* kHabitA = "00000000-0000-4000-8000-0000000000a1";
constexpr const char* kHabitB = "00000000-0000-4000-8000-0000000000a2";
// Both habits and both policies carry this same revision, so the tests tell records apart by uuid
// and version.
const std::string kRev(64, 'd');

// The body's version 2 repeats the one in the habit's record. Uuid and title are pasted in
// unescaped, so neither may hold quotes or backslashes.
std::string habit_body(const std::string& uuid, const std::string& title) {
  return R"({"uuid":")" + uuid + R"(","title":")" + title +
         R"(","question":"","description":"","colour":"","colour2":"","colour3":"","icon":"",)"
         R"("categories":[],"tags":[],"order":1,"time_of_day":"anytime","start_date":"2025-12-01","version":2,)"
         R"("created_at_ms":0,"updated_at_ms":0,"deleted":false})";
}

// Version 1 and the start date repeat the policy's record, and habit_uuid ties the policy to its
// habit.
std::string policy_body(const std::string& uuid, const std::string& habit) {
  return R"({"uuid":")" + uuid + R"(","habit_uuid":")" + habit +
         R"(","effective_from":"2025-12-01","time_zone":"Europe/Berlin","state":"active",)"
         R"("answer":["boolean","","","","","",[]],"schedule":["fixed","daily",1,[],[],[],0,0,"","",0],)"
         R"("goal":["at_least","1","",true],"checklist":[],"reminders":[],"end":["none","",""],"version":1})";
}

class ManageDialogTest : public wellbeing::testing::WellbeingDialogFixture {
 protected:
  // The base SetUp runs first, since `fake` belongs to the base fixture.
  void SetUp() override {
    WellbeingDialogFixture::SetUp();
    int n = 0;
    for (const auto& [uuid, title] : {std::pair{kHabitA, "Walk"}, std::pair{kHabitB, "Read"}}) {
      // The counter supplies the last digit: Walk gets the policy ending in b1, Read the one
      // ending in b2. One digit keeps the uuid at 36 characters, which holds for up to nine
      // habits.
      const std::string policy = "00000000-0000-4000-8000-0000000000b" + std::to_string(++n);
      fake->put_record({"habit", uuid, "2", kRev, "0", "", "2025-12-01", habit_body(uuid, title)});
      // The sixth field names the owning habit; the habit's own record leaves it empty.
      fake->put_record({"policy", policy, "1", kRev, "0", uuid, "2025-12-01", policy_body(policy, uuid)});
    }
  }
  // Gives null when no dialog came up, so callers assert on the result before they use it. The
  // wait lets the load finish before the page is asked to show it.
  std::shared_ptr<HabitManageDialog> open(const char* habit) {
    EXPECT_TRUE(open_habit_manage_dialog(overlay, handles, habit));
    wait();
    auto dialog = show_habit_manage_page(overlay, handles);
    probe.frame();
    return dialog;
  }
  // Lets the outbox send what the dialogs handed it.
  void deliver() {
    // Stops once no dialog is open and the fake has applied a write. After 20 rounds it gives up,
    // so a write that never arrives fails the caller's checks instead of hanging the test.
    for (int i = 0; i < 20 && (probe.open_count() > 0 || fake->applied().empty()); ++i) {
      wait();
      wc::run_wellbeing_page(handles);
      probe.frame();
    }
  }

};

TEST_F(ManageDialogTest, AnUnchangedSaveSendsOnlyTheVersionsAndTheServiceTakesIt) {
  auto dialog = open(kHabitA);
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(probe.shows_label("Habit Settings"));
  std::vector<std::string> texts;
  for (auto* input : probe.widgets<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>()) {
    texts.push_back(input->text);
  }
  // The title has to be the first text input among the drawn widgets.
  EXPECT_EQ(texts.front(), "Walk");
  save_habit_changes(*dialog, false);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  const json payload = json::parse(dialog->state.pending_write->payload_json);
  // The five members are the habit's uuid and the expected version and revision of both habit and
  // policy.
  EXPECT_EQ(payload.size(), 5u) << payload.dump();
  EXPECT_EQ(payload["expected_version"], 2);
  deliver();
  EXPECT_EQ(probe.open_count(), 0u) << dialog->state.message;
  ASSERT_EQ(fake->applied().size(), 1u);
  // An accepted patch raises the version from 2 to 3 even though no field changed.
  EXPECT_EQ(fake->model().find(kHabitA)->version, 3);
}

// The window's close asks over each typed field that differs from the
// loaded habit, and no longer once the outbox holds the patch.
TEST_F(ManageDialogTest, HoldsTypedTextWhileAFieldDiffersUntilSaved) {
  using Setter = void (*)(HabitManageDialogState&, const std::string&);
  // Each text differs from what was loaded: the title was "Walk", question and tags were empty.
  const std::pair<Setter, const char*> fields[] = {
      {set_title_text, "Walk far"}, {set_question_text, "Did you walk?"}, {set_tags_text, "outdoors"}};
  auto dialog = open(kHabitA);
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "the loaded habit is saved";
  // A copy, because the setters below change the form in the dialog's state and the opened texts
  // are needed to undo that.
  const HabitManageForm opened = *dialog->state.form;
  for (const auto& [set, text] : fields) {
    set(dialog->state, text);
    EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay)) << text;
  }
  set_title_text(dialog->state, opened.title_text);
  set_question_text(dialog->state, opened.question_text);
  set_tags_text(dialog->state, opened.tags_text);
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "typed back to what was loaded";
  // A changed date counts as unsaved input although no status was picked.
  set_effective_date(dialog->state, "2099-01-01");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  set_effective_date(dialog->state, opened.effective_date);
  // The title differs again before the save, so the hold can end only through the pending write
  // and not because the form matches the loaded habit.
  set_title_text(dialog->state, "Walk far");
  save_habit_changes(*dialog, false);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay)) << "the outbox holds the patch";
}

TEST_F(ManageDialogTest, DeleteAsksFirstThenDeletesTheHabit) {
  auto dialog = open(kHabitA);
  ASSERT_TRUE(dialog);
  // The edit makes the two titles differ, so the confirmation can show "Walk" only by reading the
  // loaded habit.
  dialog->state.form->title_text = "Edited";
  confirm_habit_delete(dialog);
  probe.frame();
  EXPECT_TRUE(probe.shows_text("Walk\n\nPermanently delete this habit and all its history.")) << "the title as loaded";
  EXPECT_FALSE(dialog->state.pending_write) << "nothing before the confirmation";
  // The confirmation's Delete.
  save_habit_changes(*dialog, true);
  ASSERT_TRUE(dialog->state.pending_write) << dialog->state.message;
  EXPECT_EQ(dialog->state.pending_write->api, "HAPI_DeleteWellbeingHabit");
  deliver();
  EXPECT_EQ(probe.open_count(), 0u) << "the manage dialog and its confirmation closed";
  // The fake keeps a deleted habit and marks it, so find still returns the record.
  EXPECT_TRUE(fake->model().find(kHabitA)->deleted);
}

TEST_F(ManageDialogTest, AskingForAnotherHabitWhileOneLoadsShowsOnlyTheLatest) {
  // From here on loads stay queued until run_all, which lets the three requests overlap.
  executor.attach();
  EXPECT_TRUE(open_habit_manage_dialog(overlay, handles, kHabitA));
  EXPECT_TRUE(open_habit_manage_dialog(overlay, handles, kHabitA));
  EXPECT_EQ(executor.queued(), 1u) << "one load for the same habit";
  EXPECT_TRUE(open_habit_manage_dialog(overlay, handles, kHabitB));
  executor.run_all();
  auto dialog = show_habit_manage_page(overlay, handles);
  ASSERT_TRUE(dialog);
  EXPECT_EQ(dialog->state.form->loaded_habit.habit.uuid, kHabitB);
  // The first call used up the finished load, so a second one has nothing to show.
  EXPECT_FALSE(show_habit_manage_page(overlay, handles)) << "A's load never shows";
  probe.frame();
  // True means the request was dealt with, not that a load began: habit_manage_pending stays
  // false.
  EXPECT_TRUE(open_habit_manage_dialog(overlay, handles, kHabitA)) << "a dialog is open: taken care of";
  EXPECT_FALSE(handles.state->state.habit_manage_pending);
}

TEST_F(ManageDialogTest, FailuresShowHabitSettingsWithTheirCode) {
  // The injected code is the one that must appear in brackets in the message. No HabitManageDialog
  // is returned, yet a dialog titled "Habit Settings" carries that message.
  fake->inject("HAPI_GetMyWellbeingHabit", tavik::testing::WellbeingFault::code("219910"));
  EXPECT_TRUE(open_habit_manage_dialog(overlay, handles, kHabitA));
  wait();
  EXPECT_FALSE(show_habit_manage_page(overlay, handles));
  probe.frame();
  EXPECT_TRUE(probe.shows_label("Habit Settings"));
  EXPECT_TRUE(probe.shows_text("Could not load. Refresh to retry. (219910)"));

  // With an outbox error set, opening is refused at once with false, unlike a failed load, where
  // opening still gives true.
  handles.state->state.outbox_error = core::wellbeing::OutboxError{core::wellbeing::OutboxFailure::QueueFull, {}};
  EXPECT_FALSE(open_habit_manage_dialog(overlay, handles, kHabitB)) << "writes are held back";
}

TEST_F(ManageDialogTest, ASignOutClosesTheDialog) {
  auto dialog = open(kHabitA);
  ASSERT_TRUE(dialog);
  // The changed generation is the only sign of the sign-out given to the dialog. Two frames leave
  // room for noticing it in one and being closed by the next.
  handles.state->state.sign_in_generation += 1;
  probe.frame();
  probe.frame();
  EXPECT_EQ(probe.open_count(), 0u);
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing_manage
