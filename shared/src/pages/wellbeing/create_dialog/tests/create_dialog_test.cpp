/*
 * Exercises the new habit dialog by calling its field handlers and save_new_habit directly, then
 * running a probe frame in which sync brings the body up to date. The fixture signs in one account
 * and gives the controller state settings to match, so that a dialog can open. Write results are
 * set by hand in that state: an outbox_error stands for a failed write and a finished operation
 * uuid for a recorded one. Rows and messages are recognised by their English texts.
 */
#include "pages/wellbeing/create_dialog/create_dialog.h"

#include <gtest/gtest.h>

#include <mutex>

#include "core/kdCore/session_commit.h"
#include "pages/wellbeing/habit_creation_body/create_habit_body.h"
#include "wellbeing/controller/tests/controller_fixture.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "widget_adapters/colour_field/colour_field.h"
#include "vantrel_controller/controller_table.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/vantrel_controller.h"
#include "vantrel_overlay/runtime/overlay_frame.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_overlay/input_button/button_layout.h"
#include "vantrel_overlay/input_button/button_metrics.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelText/vantrel_text.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace kc = core::kd_core;
namespace rt = qim::vantrel_overlay::runtime;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;
namespace wc = wellbeing_controller;

constexpr const char* kSettingsUuid = "eeeeeeee-eeee-4eee-8eee-eeeeeeeeeeee";

class NewHabitDialogTest : public wc::testing::ControllerFixture {
 protected:
  // Client state and controller state must name the same account and sign-in generation, here
  // "owner-1" and 7. The inner block releases the client state lock before the controller state is
  // filled.
  void SetUp() override {
    ControllerFixture::SetUp();
    executor.attach();
    {
      auto guard = kc::client_state_lock();
      guard->primary_login_identifier = "owner@example.org";
      guard->session_token = "token";
      guard->user_uuid = "owner-1";
      guard->sign_in_generation = 7;
    }
    hold_data();
    state().account = "owner-1";
    state().sign_in_generation = 7;
    state().model.settings_uuid = kSettingsUuid;
    // The record's key repeats settings_uuid, which is how the model's settings are found. They
    // carry a time zone of their own and a version other than 0, so the tests can open the dialog
    // without an opener zone.
    state().model.records.edit()[{"settings", kSettingsUuid}] = wb::Record{
        "settings", kSettingsUuid, 1, std::string(64, 'f'), false, "", "",
        R"({"time_zone":"Europe/Berlin","week_start":1,"categories":null,"habit_order":null,)"
        R"("quiet_hours":{"start":"22:00","end":"07:00","enabled":false},"view":"today",)"
        R"("notification_privacy":"full","version":3})"};
  }
  // Sign-in and runtime services are shared beyond one test, so both are undone here to keep the
  // next test from inheriting them.
  void TearDown() override {
    executor.clear();
    {
      auto guard = kc::client_state_lock();
      kc::client_sign_out_local(guard.session());
    }
    core::kd_sockets::attach_runtime_services(nullptr);
  }
  void frame() { probe.frame(); }
  template <class W>
  std::vector<W*> widgets() {
    return probe.widgets<W>();
  }
  // Placeholders in widget order serve as the list of text rows, so a comparison checks both which
  // rows exist and their sequence.
  std::vector<std::string> inputs() {
    std::vector<std::string> out;
    for (auto* i : widgets<vw::vantrel_text_input::VantrelTextInput>()) out.push_back(i->placeholder);
    return out;
  }
  std::vector<std::string> lists() {
    std::vector<std::string> out;
    for (auto* b : widgets<vw::vantrel_input_button::VantrelInputButton>()) {
      // Colour fields are VantrelInputButtons as well; the kind keeps them out of the list.
      if (b->kind == vw::vantrel_input_button::InputKind::Select) out.push_back(b->select_title);
    }
    return out;
  }
  bool shows(const std::string& text) { return probe.shows_text(text); }
  // The frame is needed because opening creates no rows: the first sync builds them. The result is
  // null when the dialog was refused.
  std::shared_ptr<NewHabitDialog> open() {
    auto dialog = open_create_habit_dialog(overlay, handles, std::nullopt);
    frame();
    return dialog;
  }

  wc::testing::ManualExecutor executor;
  testing::OverlayProbe probe;
  // Refers to a member of probe, so it has to be declared after it.
  rt::OverlayHandle& overlay = probe.overlay;
};

using L = NewHabitList;
using X = NewHabitText;

// Starts from the yes/no form and checks the text rows after each list choice.
TEST_F(NewHabitDialogTest, RowsFollowTheChoices) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_EQ(inputs(), (std::vector<std::string>{"Habit title", "Question (optional)"}));
  EXPECT_EQ(lists(), (std::vector<std::string>{"Answer type", "Successful answer", "How often?"}));
  struct Step {
    NewHabitList list;
    const char* value;
    std::vector<std::string> inputs;
  };
  // The steps build on one another in a single dialog. "between" is chosen under quantity and
  // still gives both target rows under rating; checklist then drops the targets but keeps the
  // weekly quota row, which depends on the frequency alone.
  const Step steps[] = {
      {L::AnswerKind, "quantity", {"Habit title", "Question (optional)", "Unit (optional)", "Currency code (optional)"}},
      {L::Comparator, "at_least",
       {"Habit title", "Question (optional)", "Unit (optional)", "Currency code (optional)", "Target"}},
      {L::Comparator, "between",
       {"Habit title", "Question (optional)", "Unit (optional)", "Currency code (optional)", "Target", "Upper target"}},
      {L::AnswerKind, "rating", {"Habit title", "Question (optional)", "Minimum", "Maximum", "Step", "Target", "Upper target"}},
      {L::Frequency, "weekly_quota",
       {"Habit title", "Question (optional)", "Minimum", "Maximum", "Step", "Target", "Upper target",
        "Successful days per week (1–7)"}},
      {L::AnswerKind, "checklist",
       {"Habit title", "Question (optional)", "Checklist: one item per line", "Successful days per week (1–7)"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.value);
    on_new_habit_selected(dialog->state, step.list, step.value);
    frame();
    EXPECT_EQ(inputs(), step.inputs);
  }
  on_new_habit_selected(dialog->state, L::AnswerKind, "duration");
  frame();
  EXPECT_TRUE(shows("Duration targets use whole minutes."));
}

TEST_F(NewHabitDialogTest, ColourFieldsShowTheirWholeTextBesideASwatchOfTheirColour) {
  namespace ib = vw::vantrel_input_button;
  auto dialog = open();
  ASSERT_TRUE(dialog);
  // A text that is no colour is shown as it came, over the colour the
  // picker would open at.
  {
    // Writes into the shared cell under its mutex, the way a picked colour arrives. The next frame
    // copies it to the draft and rebuilds the button from there.
    std::lock_guard lock(dialog->state.colours[1]->mutex);
    dialog->state.colours[1]->colour = "#5DADE";
  }
  frame();
  vc::controller_ensure_layout(*probe.c);
  // Widget ids are gathered, not just widget pointers, because the bounds are looked up by id.
  std::vector<vc::WidgetId> ids;
  for (const auto& entry : overlay.runtime->entries) vc::controller_collect_subtree(*probe.c, entry.root, ids);
  struct Field {
    std::string text;
    const char* colour;
  };
  // The second entry's two colours differ on purpose: "#5DADE" has five digits and is no colour,
  // so the label keeps it while the swatch shows the picker's starting colour.
  const std::vector<Field> want{{"Main Colour (#EAF2FE)", "#EAF2FE"},
                                {"On Colour (#5DADE)", "#1F7A8C"},
                                {"Off Colour (#DEDEDE)", "#DEDEDE"}};
  std::size_t seen = 0;
  for (vc::WidgetId id : ids) {
    auto* b = vc::controller_widget_as<ib::VantrelInputButton>(*probe.c, id);
    if (!b || b->kind != ib::InputKind::Colour) continue;
    // Stops the test before a surplus colour field could index past the end of want.
    ASSERT_LT(seen, want.size());
    const Field& field = want[seen++];
    SCOPED_TRACE(field.text);
    const std::string shown = b->display_text().first;
    EXPECT_EQ(shown, field.text);
    ASSERT_TRUE(b->leading_icon);
    EXPECT_EQ(std::get<vw::Rgba>(b->leading_icon->face), colour_field::colour_field_swatch(field.colour));

    // Laid out in the dialog, the line has room for all of its text, and the
    // swatch sits inside the field before it.
    const auto bounds = vc::controller_widget_bounds(*probe.c, id);
    ASSERT_TRUE(bounds);
    // Uses the bounds the dialog really gave the field, so this fails if fit_colour_fields has not
    // made the dialog wide enough for the longest line.
    const ib::ButtonLayout layout = ib::button_layout(*b, bounds->local(), probe.c->viewport);
    const float needed = ib::text_width(shown, ib::body_text(*b), probe.c->viewport);
    EXPECT_GE(layout.text_end - layout.text_start, needed);
    ASSERT_TRUE(layout.leading_box);
    EXPECT_GT(layout.leading_box->at(0), 0.0f);
    EXPECT_LE(layout.leading_box->at(1), layout.text_start);
  }
  // Without this count the loop would also pass if too few colour fields were found.
  EXPECT_EQ(seen, want.size());
}

// The window's close asks over texts typed into the form until it is saved.
TEST_F(NewHabitDialogTest, HoldsTypedTextUntilSaved) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
  on_new_habit_text_changed(dialog->state, X::Question, "Did I swim?");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  // Back to the text the dialog opened with, so nothing counts as typed any more.
  on_new_habit_text_changed(dialog->state, X::Question, "");
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
  on_new_habit_text_changed(dialog->state, X::Title, "Swim");
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(overlay));
  save_new_habit(*dialog);
  ASSERT_TRUE(dialog->state.submitted) << dialog->state.status_text;
  // "Swim" still differs from the opening title, but a submitted draft is locked and no longer
  // counts as unsaved.
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(overlay));
}

// Follows one request through a refused Save, a submission, a storage failure, a retry and the
// final close.
TEST_F(NewHabitDialogTest, SavesSelectedWeekdaysAndRetriesTheSameOperation) {
  auto dialog = open();
  ASSERT_TRUE(dialog);
  on_new_habit_selected(dialog->state, L::Frequency, "selected");
  frame();
  // The title is still empty and no day is selected, so Save makes no request and only sets the
  // status text.
  on_new_habit_weekdays_changed(dialog->state, {});
  save_new_habit(*dialog);
  EXPECT_EQ(dialog->state.status_text, "Check the title, values and selected days.");
  EXPECT_FALSE(dialog->state.retained_request);

  on_new_habit_text_changed(dialog->state, X::Title, "Swim");
  on_new_habit_weekdays_changed(dialog->state, {1, 5});
  save_new_habit(*dialog);
  ASSERT_TRUE(dialog->state.submitted) << dialog->state.status_text;
  // A copy, kept to compare with the request that the retry sends.
  const auto request = *dialog->state.retained_request;
  auto body = decode_create_habit_text(request.payload_json);
  ASSERT_TRUE(body);
  EXPECT_EQ(body->policy.schedule.weekdays, (std::vector<std::int64_t>{1, 5}));
  EXPECT_EQ(body->habit.title, "Swim");
  // The caption and the shut gate both come from sync, so they can be checked only after a frame.
  frame();
  EXPECT_TRUE(shows("Saving on this device…"));
  EXPECT_FALSE(dialog->actions_enabled->load());

  on_new_habit_text_changed(dialog->state, X::Title, "Run");
  EXPECT_EQ(dialog->state.draft.habit.title, "Swim") << "typing while saving changes nothing";

  // Makes the running write fail. Sync then clears submitted and opens the gate, but keeps the
  // request and shows its title.
  state().outbox_error = core::wellbeing::OutboxError{core::wellbeing::OutboxFailure::Storage, {}};
  frame();
  EXPECT_FALSE(dialog->state.submitted);
  EXPECT_EQ(dialog->state.status_text, "Could not save. Your draft is retained; try again. (storage)");
  EXPECT_TRUE(shows("Swim"));
  EXPECT_TRUE(dialog->actions_enabled->load());
  // The retry starts with an emptied executor and a reset outbox, so it does not lean on work left
  // from the first Save.
  executor.clear();
  handles.outbox->reset();
  save_new_habit(*dialog);
  // The same uuid and payload show that the kept request was sent again; one built anew would be a
  // different operation.
  EXPECT_EQ(dialog->state.retained_request->operation_uuid, request.operation_uuid);
  EXPECT_EQ(dialog->state.retained_request->payload_json, request.payload_json);

  state().finished_operations.push_back(request.operation_uuid);
  state().outbox_error.reset();
  // In the first frame sync sees the operation finished and asks for a later close; after the
  // second the overlay must have no entry left.
  frame();
  frame();
  EXPECT_TRUE(overlay.runtime->entries.empty());
}

TEST_F(NewHabitDialogTest, WithoutAWritableScopeANoticeOpens) {
  state().outbox_error = core::wellbeing::OutboxError{core::wellbeing::OutboxFailure::QueueFull, {}};
  EXPECT_FALSE(open());
  // The single entry is the notice, since open() returned no dialog.
  ASSERT_EQ(overlay.runtime->entries.size(), 1u);
  state().outbox_error.reset();
  // With the error gone the scope is granted again, and opening now stops at the missing settings.
  // That path shows no notice, so the count of 1 below is still the one from the first attempt.
  state().model.settings_uuid.reset();
  EXPECT_FALSE(open());
  EXPECT_EQ(overlay.runtime->entries.size(), 1u) << "no settings: nothing opens";
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
