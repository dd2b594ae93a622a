/*
 * Drives the affirmation dialog through an overlay probe and a fake service: opening, previewing,
 * saving, retrying, and editing by simulated taps and keys. The fixture seeds the page state with
 * one text and one Thursday delivery on fixed dates, so the tests can expect exact strings. A
 * preview finishes on a spawned task and reaches the model only when a frame is built, hence the
 * pairing of the two in settle. The outcome of a save is played by writing to the page state and
 * building frames. One test renders to pixels instead of asking the widgets.
 */
#include "pages/wellbeing/affirmation_dialog/affirmation_dialog.h"

#include <gtest/gtest.h>

#include "core/wellbeing/tests/cache_samples.h"
#include "core/wellbeing/tests/gate_fixture.h"
#include "pages/wellbeing/dialog_rows/tests/overlay_probe.h"
#include "wellbeing/controller/tests/manual_executor.h"
#include "testing/fake_calendar/fake_wellbeing.h"
#include "testing/fake_calendar/fake_wellbeing_affirmation_preview.h"
#include "testing/page_screenshot/page_screenshot.h"
#include "vantrel_controller/focus.h"
#include "vantrel_controller/geometry.h"
#include "vantrel_controller/layout.h"
#include "vantrel_controller/pointer.h"
#include "vantrel_controller/scrolling.h"
#include "vantrel_overlay/dropdown/vantrel_dropdown.h"
#include "vantrel_overlay/runtime/overlay_handle.h"
#include "vantrel_widgets/vantrelButton/vantrel_button.h"
#include "vantrel_overlay/input_button/vantrel_input_button.h"
#include "vantrel_widgets/vantrelTextInput/vantrel_text_input.h"
#include "vantrel_widgets/vantrelScrollView/vantrel_scroll_view.h"

namespace qim_app_shared::pages::wellbeing {
namespace {

namespace wb = core::wellbeing;
namespace wc = wellbeing_controller;

// Given to both the fake service and the sample model, so that the two agree on the data
// generation.
constexpr const char* kGeneration = "99999999-9999-4999-8999-999999999999";
constexpr const char* kText = "aaaaaaaa-0000-4000-8000-000000000001";
constexpr const char* kDelivery = "bbbbbbbb-0000-4000-8000-000000000001";

class AffirmationDialogTest : public wb::testing::GateFixture {
 protected:
  void SetUp() override {
    GateFixture::SetUp();
    // Named after the running test, so each test works on an account of its own.
    session = fresh_account(std::string("affirm-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fake.emplace(service, kGeneration);
    preview_service.emplace(service, *fake);
    auto& s = handles.state->state;
    s.model = wb::testing::sample_model(kGeneration);
    // Opening returns null without a writable scope, so the flags, the account and the sign-in
    // generation are all set here before any test opens the dialog.
    s.cache_usable = s.cache_loaded = s.outbox_writable = true;
    s.account = session.user_uuid;
    s.sign_in_generation = session.sign_in_generation;
    wb::AffirmationView view;
    view.config.texts = {{kText, "Breathe slowly", true}};
    view.config.time_zone = "Europe/Berlin";
    view.config.rotation = "sequential";
    view.config.start_date = "2026-03-01";
    view.config.reminders = {{kDelivery, "09:00", {4}, true}};  // Thursdays
    // Differs from the view's version 5 below, so the expected_version of 5 in the save test can
    // only have come from the view.
    view.config.version = 3;
    view.config.enabled = true;
    view.revision = std::string(64, 'c');
    view.version = 5;
    // The dialog opens with this as its preview date. It falls on the delivery's weekday and after
    // the start date, so an untouched draft can be previewed.
    view.today = "2026-03-05";  // a Thursday
    view.text_index = 0;
    view.reminder_index = 0;
    s.affirmations.view = view;
  }
  // Spawned tasks have to end before the runtime services are detached and the base fixture goes
  // down, because a preview may still be using them.
  void TearDown() override {
    executor.clear();
    EXPECT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
    core::kd_sockets::attach_runtime_services(nullptr);
    GateFixture::TearDown();
  }
  // Waiting alone is not enough: the finished outcome sits in the slot until the frame takes it
  // into the model.
  void settle() {
    ASSERT_TRUE(core::kd_sockets::wait_for_spawned_tasks(std::chrono::seconds(20)));
    probe.frame();
  }

  core::kd_core::SessionSnapshot session;
  // Optional because both fakes need the service that the base SetUp prepares. The preview fake is
  // built on this one, so it is declared after it and destroyed before it.
  std::optional<tavik::testing::FakeWellbeing> fake;
  std::optional<tavik::testing::FakeAffirmationPreview> preview_service;
  wc::testing::ManualExecutor executor;
  wb::WellbeingPageHandles handles;
  testing::OverlayProbe probe;
};

TEST_F(AffirmationDialogTest, PreviewShowsTheDeliveryInTheAutomationZone) {
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  probe.frame();
  preview_affirmation_task(*dialog);
  settle();
  ASSERT_TRUE(dialog->model.preview) << dialog->model.message;
  // The zone reads CET, not CEST, because Berlin is still on winter time on 5 March.
  EXPECT_EQ(affirmation_summary_text(dialog->model), "Preview \u00b7 2026-03-05 09:00 CET\nBreathe slowly");
  EXPECT_TRUE(probe.shows_text("Preview \u00b7 2026-03-05 09:00 CET\nBreathe slowly"));
}

TEST_F(AffirmationDialogTest, AnEditAfterPreviewDropsTheLateResult) {
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  probe.frame();
  preview_affirmation_task(*dialog);
  // No frame has been built since the preview started, so its outcome can't have been taken yet,
  // even if the task has already finished. The edit puts the model one generation ahead of that
  // outcome.
  mark_affirmation_edited(dialog->model, false);
  settle();
  EXPECT_FALSE(dialog->model.preview);
  EXPECT_EQ(affirmation_summary_text(dialog->model), "");
}

TEST_F(AffirmationDialogTest, PreviewFailuresAndRefusalsShowInTheSummary) {
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  probe.frame();
  // Makes the call fail on the connection, past all the local checks. The failure's code ends the
  // summary in brackets.
  service.server().set_behaviour("HAPI_PreviewMyAffirmation", {.drop_connection = true});
  preview_affirmation_task(*dialog);
  settle();
  EXPECT_EQ(affirmation_summary_text(dialog->model), "Could not preview this slot. (connection)");
  // The refusals below must come from the checks on the draft, not from the dropped connection.
  service.server().clear_behaviour("HAPI_PreviewMyAffirmation");

  const std::string check =
      "Check the texts, timezone, dates, times and weekdays. Enabled automation needs active text and a delivery time.";
  // One way to make a previewable draft unfit, applied to the draft directly and not through the
  // form.
  struct Case {
    const char* name;
    std::function<void(AffirmationDraft&)> edit;
  };
  // Each case breaks one condition. 2026-03-06 is a Friday, while the delivery runs on Thursdays.
  // 2026-02-26 is a Thursday, so only the start date of 2026-03-01 rules it out. Index 4 lies past
  // the single delivery.
  const Case cases[] = {
      {"a day the delivery skips", [](AffirmationDraft& d) { d.preview_date = "2026-03-06"; }},
      {"before the start", [](AffirmationDraft& d) { d.preview_date = "2026-02-26"; }},
      {"automation off", [](AffirmationDraft& d) { d.config.enabled = false; }},
      {"an enabled delivery without days", [](AffirmationDraft& d) { d.config.reminders[0].weekdays.clear(); }},
      {"no delivery selected", [](AffirmationDraft& d) { d.selected_reminder = 4; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Put back after the case, so the edits don't add up and each draft has one thing wrong.
    AffirmationDraft kept = dialog->model.draft;
    c.edit(dialog->model.draft);
    preview_affirmation_task(*dialog);
    EXPECT_EQ(dialog->model.message, check);
    // A refusal comes before the slot is started, so nothing may be running.
    EXPECT_FALSE(dialog->model.preview_slot->in_flight());
    dialog->model.draft = kept;
  }
}

// The window's close asks over a text or delivery time typed since the
// dialog opened, not over a switch, and no longer once the save is handed over.
TEST_F(AffirmationDialogTest, HoldsTypedTextWhileATextOrTimeDiffersUntilSaved) {
  namespace rt = qim::vantrel_overlay::runtime;
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  probe.frame();
  // A reference into the live draft: the edits below reach the model without passing through the
  // form's widgets.
  auto& config = dialog->model.draft.config;
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(probe.overlay));
  config.enabled = false;
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(probe.overlay)) << "a switch is not typed text";
  config.texts[0].text = "Breathe slowly and deeply";
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(probe.overlay));
  // Putting the opening words back ends the unsaved state, because the draft is compared with what
  // the dialog opened with and no "edited" flag is kept.
  config.texts[0].text = "Breathe slowly";
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(probe.overlay));
  config.reminders[0].time = "09:30";
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(probe.overlay));
  // Restored before the new text is added, so that the text alone accounts for the next result.
  config.reminders[0].time = "09:00";
  config.texts.push_back({"aaaaaaaa-0000-4000-8000-000000000002", "Smile", true});
  EXPECT_TRUE(rt::overlay_holds_unsaved_input(probe.overlay)) << "a new text";
  save_affirmation_task(*dialog);
  // The kept request is what ends the question. The draft still differs from the opened
  // configuration at this point.
  ASSERT_TRUE(dialog->model.submitted_request) << dialog->model.message;
  EXPECT_FALSE(rt::overlay_holds_unsaved_input(probe.overlay)) << "the outbox holds the words";
}

TEST_F(AffirmationDialogTest, SaveKeepsItsMutationForAnIdenticalRetry) {
  // Attached before the save, so the test decides when handed-over work runs and can look at the
  // dialog while the save is still under way.
  executor.attach();
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  probe.frame();
  save_affirmation_task(*dialog);
  ASSERT_TRUE(dialog->model.saving) << dialog->model.message;
  // A copy, because the model's own request is compared with it after the second save.
  const auto request = *dialog->model.submitted_request;
  EXPECT_EQ(request.api, "HAPI_SetMyAffirmationAutomation");
  // Position 0: the payload has to begin with the automation.
  EXPECT_EQ(request.payload_json.find(R"({"automation":{)"), 0u);
  // The expected revision and version are the view's, 64 times 'c' and 5, and they close the
  // payload.
  EXPECT_NE(request.payload_json.find(R"(,"expected_revision":")" + std::string(64, 'c') + R"(","expected_version":5})"),
            std::string::npos);
  probe.frame();
  EXPECT_TRUE(probe.shows_text("Saving on this device…"));
  // The gate is shut while the save is under way, so the dialog's actions can't be pressed a
  // second time.
  EXPECT_FALSE(dialog->actions_enabled->load());
  preview_affirmation_task(*dialog);
  EXPECT_FALSE(dialog->model.preview_slot->in_flight()) << "no preview once a save was handed over";

  // Plays a storage failure by writing it to the page state, where the next frame finds it. The
  // dialog then stops saving but keeps its request.
  handles.state->state.outbox_error = wb::OutboxError{wb::OutboxFailure::Storage, {}};
  probe.frame();
  EXPECT_EQ(affirmation_summary_text(dialog->model), "Could not save. Your draft is retained; try again. (storage)");
  executor.clear();
  // Resets the outbox after the failed attempt, so the retry is handed over anew.
  handles.outbox->reset();
  // The draft now differs from the kept request. Equality after the second save therefore shows
  // that the request was resent and not built again from the draft.
  dialog->model.draft.config.texts[0].text = "changed";
  save_affirmation_task(*dialog);
  EXPECT_EQ(*dialog->model.submitted_request, request);

  // The dialog recognises the end of its save by the operation's uuid. The error is cleared as
  // well, so the frames that follow see a success only.
  handles.state->state.finished_operations.push_back(request.operation_uuid);
  handles.state->state.outbox_error.reset();
  probe.frame();
  probe.frame();
  EXPECT_EQ(probe.open_count(), 0u);
}

// The list buttons are laid out where they can be tapped, and a tap on
// one changes the lists: adding texts and delivery times is how
// automation gets what it needs.
TEST_F(AffirmationDialogTest, TheListButtonsCanBeTappedAndChangeTheLists) {
  // Set before opening, because the dialog edits a copy of the configuration. The rotation is
  // changed from sequential so that "Shuffle again" is offered.
  handles.state->state.affirmations.view->config.rotation = "shuffle";
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  namespace vc = qim::vantrel_controller;
  using qim::vantrel_widgets::vantrel_button::VantrelButton;
  // The buttons of the open dialog by label, in body order.
  const auto buttons = [&](const std::string& label) {
    // A tap may have rebuilt the form, so every lookup builds a frame and collects the widget ids
    // afresh. An id from before a tap must not be reused.
    probe.frame();
    vc::controller_ensure_layout(*probe.c);
    std::vector<vc::WidgetId> ids, out;
    for (const auto& entry : probe.overlay.runtime->entries) vc::controller_collect_subtree(*probe.c, entry.root, ids);
    for (auto id : ids) {
      const auto* b = vc::controller_widget_as<VantrelButton>(*probe.c, id);
      if (b && b->label == label) out.push_back(id);
    }
    return out;
  };
  // Scrolls the dialog's body, as a wheel would, until the button is the
  // topmost target at its centre, then clicks it there.
  const auto tap = [&](vc::WidgetId id) {
    std::optional<vc::WidgetId> view;
    // Climbs from the button through its parents to the nearest scroll view.
    for (auto at = vc::controller_entry(*probe.c, id)->parent; at && !view; at = vc::controller_entry(*probe.c, *at)->parent) {
      if (vc::controller_widget_as<qim::vantrel_widgets::vantrel_scroll_view::VantrelScrollView>(*probe.c, *at)) view = at;
    }
    ASSERT_TRUE(view) << "the body scrolls";
    // Bounded at 40 steps of 0.05, 2.0 in all, so a button that never comes into reach fails the
    // test instead of hanging it.
    for (int step = 0; step < 40; ++step) {
      vc::controller_ensure_layout(*probe.c);
      const auto b = vc::controller_widget_bounds(*probe.c, id);
      // Bounds give the centre of the widget. Asking for the topmost target there also catches a
      // button that is covered by another widget or lies outside the visible part.
      if (b && vc::controller_topmost_target(*probe.c, {b->x, b->y}) == id) break;
      vc::controller_scroll_widget(*probe.c, *view, 0.05f);
    }
    vc::controller_ensure_layout(*probe.c);
    const auto b = vc::controller_widget_bounds(*probe.c, id);
    ASSERT_TRUE(b);
    EXPECT_GT(b->width, 0.0f);
    EXPECT_GT(b->height, 0.0f);
    const vc::Point p{b->x, b->y};
    vc::controller_pointer_down(*probe.c, p, false);
    // A release that the controller did not handle itself is passed on as a tap.
    if (!vc::controller_pointer_up(*probe.c, p, false)) vc::controller_dispatch_tap(*probe.c, p);
  };
  for (const char* label : {"Shuffle again", "Move up", "Move down"}) {
    SCOPED_TRACE(label);
    ASSERT_EQ(buttons(label).size(), 1u);
  }
  // Copied before the tap, as the tap changes the draft in place.
  const auto seed = dialog->model.draft.config.seed;
  tap(buttons("Shuffle again").at(0));
  EXPECT_NE(dialog->model.draft.config.seed, seed);
  ASSERT_EQ(buttons("Add").size(), 2u) << "one for the texts, one for the delivery times";
  tap(buttons("Add").at(0));
  EXPECT_EQ(dialog->model.draft.config.texts.size(), 2u);
  // Looked up again after the first tap. Index 1 is the delivery times' button, since the labels
  // come back in body order.
  tap(buttons("Add").at(1));
  EXPECT_EQ(dialog->model.draft.config.reminders.size(), 2u);
  ASSERT_EQ(buttons("Remove").size(), 2u);
  tap(buttons("Remove").at(1));
  EXPECT_EQ(dialog->model.draft.config.reminders.size(), 1u);
}

// The zone and the days are chosen in the pickers the event editor uses and
// read in the user's words; no field asks for a format to be typed.
TEST_F(AffirmationDialogTest, TheZoneAndTheDaysArePickedAndReadInWords) {
  // An empty start date makes the picker fall back on the preview day, which the end of this test
  // relies on. It has to be set before the dialog copies the configuration.
  handles.state->state.affirmations.view->config.start_date = "";
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  namespace vc = qim::vantrel_controller;
  namespace ib = qim::vantrel_widgets::vantrel_input_button;
  probe.frame();
  // Finds a field by its caption, or gives null. The pointer is good only until the form is
  // rebuilt, so the field is looked up again after the picker closes.
  const auto field = [&](const std::string& caption) -> ib::VantrelInputButton* {
    for (auto* b : probe.widgets<ib::VantrelInputButton>()) {
      if (b->caption() == caption) return b;
    }
    return nullptr;
  };
  auto* zone = field("Time zone");
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->kind, ib::InputKind::Select);
  EXPECT_EQ(zone->value_text(), "Europe/Berlin");
  EXPECT_TRUE(zone->use_list_dialog && zone->searchable);
  ASSERT_TRUE(field("Preview date"));
  EXPECT_EQ(field("Preview date")->value_text(), "Thursday, 5 March 2026");
  // Neither a date pattern nor the name of the zone database may appear in any text on screen.
  for (auto* t : probe.widgets<qim::vantrel_widgets::vantrel_text::VantrelText>()) {
    EXPECT_EQ(t->text.find("YYYY"), std::string::npos) << t->text;
    EXPECT_EQ(t->text.find("IANA"), std::string::npos) << t->text;
  }
  for (auto* input : probe.widgets<qim::vantrel_widgets::vantrel_text_input::VantrelTextInput>()) {
    EXPECT_NE(input->text, "2026-03-05") << "no day is typed";
  }

  // A start never set opens the picker on the preview day; Set stores it.
  const auto tap = [&](std::string_view label, auto match) {
    vc::controller_ensure_layout(*probe.c);
    std::vector<vc::WidgetId> ids;
    // Searches the last opened overlay only. While the picker is open, "Set" is therefore looked
    // for in the picker and not in the dialog beneath it.
    vc::controller_collect_subtree(*probe.c, probe.overlay.runtime->entries.back().root, ids);
    for (auto id : ids) {
      if (!match(id, label)) continue;
      const auto r = vc::controller_widget_bounds(*probe.c, id);
      // A widget that has not been laid out has no bounds and counts as not tapped.
      return r && vc::controller_tap_widget(*probe.c, id, {r->x, r->y});
    }
    return false;
  };
  const auto start_field = [&](vc::WidgetId id, std::string_view label) {
    auto* b = vc::controller_widget_as<ib::VantrelInputButton>(*probe.c, id);
    return b && b->caption() == label;
  };
  const auto button = [&](vc::WidgetId id, std::string_view label) {
    auto* b = vc::controller_widget_as<qim::vantrel_widgets::vantrel_button::VantrelButton>(*probe.c, id);
    return b && b->label == label;
  };
  ASSERT_TRUE(tap("Start date", start_field));
  probe.frame();
  // The dialog and the picker above it.
  ASSERT_EQ(probe.open_count(), 2u) << "the date picker";
  EXPECT_TRUE(probe.shows_label("Start date"));
  ASSERT_TRUE(tap("Set", button));
  probe.frame();
  EXPECT_EQ(probe.open_count(), 1u);
  // "Set" was pressed without choosing a day, so the stored date is the one the picker opened on.
  EXPECT_EQ(dialog->model.draft.config.start_date, "2026-03-05");
  ASSERT_TRUE(field("Start date"));
  EXPECT_EQ(field("Start date")->value_text(), "Thursday, 5 March 2026");
}

TEST_F(AffirmationDialogTest, OpensOnTheNamedText) {
  handles.state->state.affirmations.view->config.texts.push_back({"cccccccc-0000-4000-8000-000000000001", "Smile", true});
  auto named = open_affirmation_dialog(probe.overlay, handles, std::string("cccccccc-0000-4000-8000-000000000001"));
  ASSERT_TRUE(named);
  // The named text was appended after the fixture's own, so its index is 1.
  EXPECT_EQ(named->model.draft.selected_text, 1u);
  auto unknown = open_affirmation_dialog(probe.overlay, handles, std::string("nope"));
  // An unknown uuid still opens the dialog, with no text selected rather than the first one.
  EXPECT_EQ(unknown->model.draft.selected_text, std::nullopt);
  handles.state->state.affirmations.view.reset();
  // Without a loaded automation there is nothing to copy, and opening gives null.
  EXPECT_FALSE(open_affirmation_dialog(probe.overlay, handles, std::nullopt));
}

// A field's value is on screen from the first frame, before it is focused:
// a person who sees it empty types after the value it really holds.
TEST_F(AffirmationDialogTest, TheDeliveryTimeIsDrawnBeforeTheFieldIsFocused) {
  namespace vc = qim::vantrel_controller;
  using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;
  // Its height of 800 returns in the row arithmetic at the end of this test, so the two must
  // change together.
  tavik::testing::PageScreenshot shot(1000, 800);
  ASSERT_TRUE(shot.context);
  auto dialog = open_affirmation_dialog(shot.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  // This test has no probe to build the overlay, so it does so itself before the first frame is
  // drawn.
  qim::vantrel_overlay::runtime::overlay_build_frame(shot.overlay, *shot.controller);
  shot.frame();
  std::optional<vc::WidgetId> field, view;
  std::vector<vc::WidgetId> ids;
  for (const auto& entry : shot.overlay.runtime->entries) vc::controller_collect_subtree(*shot.controller, entry.root, ids);
  for (auto id : ids) {
    const auto* input = vc::controller_widget_as<VantrelTextInput>(*shot.controller, id);
    // The field is recognised by the fixture's delivery time.
    if (input && input->text == "09:00") field = id;
  }
  ASSERT_TRUE(field);
  for (auto at = vc::controller_entry(*shot.controller, *field)->parent; at && !view;
       at = vc::controller_entry(*shot.controller, *at)->parent) {
    if (vc::controller_widget_as<qim::vantrel_widgets::vantrel_scroll_view::VantrelScrollView>(*shot.controller, *at)) view = at;
  }
  ASSERT_TRUE(view);
  // Brought into view as a wheel would, the way a person reaches it.
  for (int step = 0; step < 60; ++step) {
    vc::controller_ensure_layout(*shot.controller);
    const auto b = vc::controller_widget_bounds(*shot.controller, *field);
    // Tests a point four tenths of the height below the centre, close to the lower edge, so the
    // scrolling goes on until nearly the whole field is visible and not just its middle.
    if (b && vc::controller_topmost_target(*shot.controller, {b->x, b->y - b->height * 0.4f}) == *field) break;
    vc::controller_scroll_widget(*shot.controller, *view, 0.05f);
    shot.frame();
  }
  shot.frame();
  const auto b = vc::controller_widget_bounds(*shot.controller, *field);
  ASSERT_TRUE(b);
  // A focused field would not show what this test is about, so focus is ruled out before the
  // pixels are counted.
  ASSERT_FALSE(vc::controller_widget_as<VantrelTextInput>(*shot.controller, *field)->focused);
  // Turns controller coordinates, 1 at the top and -1 at the bottom, into pixel rows from the top.
  // An upper edge at 0.5 gives (1 - 0.5) * 0.5 * 800 = row 200.
  const auto top = std::uint32_t((1.0f - (b->y + b->height * 0.5f)) * 0.5f * 800.0f);
  const auto bottom = std::uint32_t((1.0f - (b->y - b->height * 0.5f)) * 0.5f * 800.0f);
  // Leaves out three rows at each edge, so that the field's outline is not counted as text.
  EXPECT_GT(shot.dark_pixels(top + 3, bottom - 3), 20u) << "rows " << top << "-" << bottom;
}

// The delivery times' dropdown follows the time as it is typed, from the
// first keystroke that makes it a time, without a Save and a reopening; the
// field keeps its caret all along.
TEST_F(AffirmationDialogTest, TheDeliveryTimesDropdownFollowsATypedTime) {
  namespace vc = qim::vantrel_controller;
  using qim::vantrel_widgets::vantrel_dropdown::VantrelDropdown;
  using qim::vantrel_widgets::vantrel_text_input::VantrelTextInput;
  auto dialog = open_affirmation_dialog(probe.overlay, handles, std::nullopt);
  ASSERT_TRUE(dialog);
  probe.frame();
  std::optional<vc::WidgetId> field;
  std::vector<vc::WidgetId> ids;
  for (const auto& entry : probe.overlay.runtime->entries) vc::controller_collect_subtree(*probe.c, entry.root, ids);
  for (auto id : ids) {
    const auto* input = vc::controller_widget_as<VantrelTextInput>(*probe.c, id);
    if (input && input->text == "09:00") field = id;
  }
  ASSERT_TRUE(field) << "the delivery time's field";
  // The option the delivery times' dropdown shows.
  const auto shown = [&]() -> std::string {
    for (auto* d : probe.widgets<VantrelDropdown>()) {
      // Picks out the delivery times' dropdown by its label, which holds both a middle dot and a
      // colon, as in "1 · 09:00". Without such a dropdown the result is empty.
      if (const auto* chosen = d->chosen(); chosen && chosen->label.find("\u00b7") != std::string::npos &&
                                            chosen->label.find(':') != std::string::npos) {
        return chosen->label;
      }
    }
    return "";
  };
  ASSERT_EQ(shown(), "1 \u00b7 09:00");
  ASSERT_TRUE(vc::controller_focus_widget(*probe.c, *field));
  // With everything selected, the first key replaces "09:00" instead of adding to it.
  ASSERT_TRUE(vc::controller_key_action(*probe.c, qim::vantrel_widgets::KeyAction::SelectAll));
  // The dropdown keeps the last complete time while the field passes through "0", "07", "07:" and
  // "07:3", and changes only at "07:30".
  struct Step {
    const char* typed;
    const char* field_reads;
    const char* dropdown_shows;
  } steps[] = {
      {"0", "0", "1 \u00b7 09:00"},
      {"7", "07", "1 \u00b7 09:00"},
      {":", "07:", "1 \u00b7 09:00"},
      {"3", "07:3", "1 \u00b7 09:00"},
      {"0", "07:30", "1 \u00b7 07:30"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.field_reads);
    ASSERT_TRUE(vc::controller_text_commit(*probe.c, step.typed));
    probe.frame();
    // Looks the field up by the id found before typing. A rebuild of the form would have replaced
    // the widget and lost the caret with it.
    const auto* input = vc::controller_widget_as<VantrelTextInput>(*probe.c, *field);
    ASSERT_TRUE(input) << "the field was rebuilt under the typing";
    EXPECT_EQ(input->text, step.field_reads);
    EXPECT_EQ(shown(), step.dropdown_shows);
  }
  // The typed time has to reach the draft too, since that is what a save sends.
  EXPECT_EQ(dialog->model.draft.config.reminders.at(0).time, "07:30");
}

}  // namespace
}  // namespace qim_app_shared::pages::wellbeing
