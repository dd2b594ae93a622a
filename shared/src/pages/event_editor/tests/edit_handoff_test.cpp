/*
 * Tests the way from the edit action of an event card to a filled draft. The EditHandoff tests
 * drive the scope chooser, the load and the swap to the editor against the fixture's service, with
 * one daily series known to both the service and the calendar store. Work in the background moves
 * on while the test steps, so checks on a load wait through step_until or editor_shown. The two
 * plain tests call the chooser rule and draft_from_handoff directly, without any dialog.
 */
#include "pages/event_editor/edit_handoff.h"

#include <gtest/gtest.h>

#include "core/kdCore/services_silence.h"
#include "pages/event_editor/edit_handoff_step.h"
#include "pages/event_editor/handoff_draft.h"
#include "pages/event_editor/message_dialog.h"
#include "pages/event_editor/tests/editor_fixture.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace db = qim_app_shared::core::calendar_store;
namespace zi = core::horlane::zone_ids;
using testing::EditorFixture;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

// A full row of 36 columns with everything empty but the id, calendar, kind, title and column 23.
// Tests fill further columns by index.
Texts event_row(std::string id, std::string kind) {
  Texts row(36);
  row[0] = std::move(id);
  row[1] = "cal-1";
  row[5] = std::move(kind);
  row[6] = "Standup";
  row[23] = "7";
  return row;
}

// Columns 9 and 10 hold the instants, 07:00 and 08:00 UTC, and columns 15 and 16 the same times as
// Berlin clock time, two hours ahead in May. A change to one pair needs the other changed too.
Texts master_row() {
  Texts row = event_row("series-1", "recurrence_master");
  row[9] = "1714546800000";  // 2024-05-01 09:00 Berlin
  row[10] = "1714550400000";
  row[14] = "Europe/Berlin";
  row[15] = "2024-05-01T09:00:00";
  row[16] = "2024-05-01T10:00:00";
  row[17] = "FREQ=DAILY;INTERVAL=1";
  return row;
}

// Repeats the id, zone and local start of master_row, so the two describe one series.
Texts details() {
  return {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""};
}

// The times are those of 2 May whatever key is passed, 86400000 ms after the master's. Tests tell
// occurrences apart by id and by the key in column 21; column 19 names the series.
Texts occurrence_row(std::string key, std::string id = "occ-2") {
  Texts row = event_row(std::move(id), "recurrence_clone");
  row[9] = "1714633200000";
  row[10] = "1714636800000";
  row[19] = "series-1";
  row[21] = std::move(key);
  return row;
}

// The kind is matched without regard to case or outer spaces, and a row with an empty id gets no
// chooser. A series id equal to the event's own, here " ev " against "ev", does not make it an
// occurrence.
TEST(EditScopeChooser, IsNeededForSeriesAndTheirOccurrences) {
  Texts upper = event_row("ev", " RECURRENCE_MASTER ");
  Texts own_series = event_row("ev", "default");
  own_series[19] = " ev ";
  Texts other_series = own_series;
  other_series[19] = "series";
  Texts short_day = event_row("ev", "special_day");
  short_day[17] = "FREQ=YEARLY";
  // Cuts off index 17, where the rule was just put: a row too short to have the column counts as
  // having no rule.
  short_day.resize(17);
  Texts long_day = event_row("ev", "special_day");
  long_day[17] = "FREQ=YEARLY";
  const struct {
    Texts row;
    bool chooser;
  } cases[] = {{upper, true},         {event_row("", "recurrence_master"), false},
               {own_series, false},   {other_series, true},
               {short_day, false},    {long_day, true},
               {event_row("ev", "default"), false}};
  for (const auto& c : cases) EXPECT_EQ(needs_scope_chooser(c.row), c.chooser) << c.row[5];
  EXPECT_EQ(scope_from_key("following"), EditScope::Following);
  EXPECT_EQ(scope_from_key("all"), EditScope::All);
  // An unknown key falls back to the narrowest scope, one occurrence.
  EXPECT_EQ(scope_from_key("x"), EditScope::This);
}

class EditHandoff : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be asked
    // for here to stop this one.
    ASSERT_FALSE(HasFatalFailure());
    // The service gets what a load will ask for; the same rows go into the store below, where the
    // chooser finds its event without a request.
    service.add_calendar("u1", {"cal-1", "", "", "", "", "Work"});
    series.add_series(master_row(), details());
    series.add_occurrence(occurrence_row("2024-05-01T09:00:00", "occ-1"));
    series.add_occurrence(occurrence_row("2024-05-02T09:00:00"));
    for (const Texts& row : {master_row(), occurrence_row("2024-05-01T09:00:00", "occ-1"),
                             occurrence_row("2024-05-02T09:00:00")})
      editor.calendars.put_event_row(db::make_event_row(row), db::RowKind::Staged);
    editor.calendars.set_time_zone("Europe/Berlin");
    hook = event_card_edit_hook(editor);
    // A message dialog plays the card. Its id is what the hook gets, and the editor is expected to
    // appear under that same id.
    card = show_message_dialog(ui.overlays, "Standup", "card");
    ui.step();
  }

  // Applies the option straight to the dropdown, without opening its list. If no option has the
  // key nothing changes, and the scope stays as the chooser set it.
  void choose(const char* key) {
    for (WidgetId id : ui.top_widgets()) {
      if (auto* d = vc::controller_widget_as<vw::vantrel_dropdown::VantrelDropdown>(*ui.controller, id)) {
        for (std::size_t i = 0; i < d->options.size(); ++i)
          if (d->options[i].value == key) vw::vantrel_dropdown::dropdown_apply_choice(d->selected, d->on_change, true, d->options[i], i);
      }
    }
  }

  // Each turn runs edit_handoff_step itself, which brings a finished load into the dialog; the
  // first text is the dialog's title.
  bool editor_shown() {
    return step_until([&] {
      edit_handoff_step(editor, ui.overlays);
      const auto texts = top_texts();
      return !texts.empty() && texts[0] == "Edit Event";
    });
  }

  EventCardEditHook hook;
  OverlayId card = 0;
};

TEST_F(EditHandoff, OccurrenceEditGoesThroughTheChooserIntoTheEditorInOneDialog) {
  // No scope is chosen in this test, so the request at the end also shows that the chooser starts
  // on the single occurrence.
  hook.edit(ui.overlays, card, "occ-2");
  ui.step();
  auto texts = top_texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Edit Recurring Event");
  ASSERT_TRUE(ui.press("Edit"));
  EXPECT_TRUE(hook.busy(card));
  ASSERT_TRUE(editor_shown());
  EXPECT_FALSE(hook.busy(card));
  // One entry with the card's id shows that chooser and editor replaced the card's content and did
  // not open above it.
  EXPECT_EQ(ui.overlays.runtime->entries.size(), 1u);
  EXPECT_EQ(ui.overlays.runtime->entries[0].id, card);
  const auto sent = service.requests("HAPI_GetEventEditContext");
  ASSERT_EQ(sent.size(), 1u);
  // The load names the series and the occurrence key, not the occurrence's own id "occ-2".
  EXPECT_EQ(sent[0].p3, (Texts{"series-1", "2024-05-02T09:00:00", "occurrence"}));
}

// The key of occ-1 is the local start of the series, so nothing lies before it to cut off:
// "following" becomes All, and the row loaded is the master.
TEST_F(EditHandoff, FollowingFromTheFirstOccurrenceEditsTheSeries) {
  hook.edit(ui.overlays, card, "occ-1");
  ui.step();
  choose("following");
  ASSERT_TRUE(ui.press("Edit"));
  // Waits for the slot and not for the editor, so the loaded result can still be read from it.
  ASSERT_TRUE(step_until([&] { return editor.handoff.slot->is_loaded(); }));
  const auto loaded = editor.handoff.slot->result();
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ((**loaded).occurrence->edit_scope, EditScope::All);
  EXPECT_EQ((**loaded).row[0], "series-1");
}

// While the services do not answer, one occurrence and the whole series
// open in the editor from the rows the month holds, asking nothing.
TEST_F(EditHandoff, OfflineOneOccurrenceAndTheWholeSeriesOpenFromTheHeldRows) {
  // This state reaches beyond the test. The destructor below sets it back even when an ASSERT
  // leaves the function early.
  core::kd_core::note_services_answered(false);
  struct Answering {
    ~Answering() { core::kd_core::note_services_answered(true); }
  } answering_at_end;
  const struct {
    const char* scope;
    const char* row;
    EditScope applies;
  } cases[] = {{"this", "occ-2", EditScope::This}, {"all", "series-1", EditScope::All}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scope);
    hook.edit(ui.overlays, card, "occ-2");
    ui.step();
    choose(c.scope);
    ASSERT_TRUE(ui.press("Edit"));
    ASSERT_TRUE(step_until([&] { return editor.handoff.slot->is_loaded(); }));
    const auto loaded = editor.handoff.slot->result();
    ASSERT_TRUE(loaded && *loaded) << (loaded ? (*loaded).error() : std::string("none"));
    EXPECT_EQ((**loaded).row[0], c.row);
    ASSERT_TRUE((**loaded).occurrence.has_value());
    EXPECT_EQ((**loaded).occurrence->edit_scope, c.applies);
    // Holds for both scopes: with "all" the row is the master's, but the draft still remembers
    // which occurrence was pressed.
    EXPECT_EQ((**loaded).occurrence->occurrence_start, "2024-05-02T09:00:00");
    // Ends this load and clears its dialog, so that the next pass can start from the same card.
    edit_handoff_cancel(editor.handoff);
    editor.handoff.dialog->set(std::nullopt);
  }
  EXPECT_TRUE(service.requests("HAPI_GetEventEditContext").empty());
}

TEST_F(EditHandoff, TwoPressesStartOneLoad) {
  hook.edit(ui.overlays, card, "occ-2");
  ui.step();
  // The answers of both presses are ignored on purpose: whether or not the second finds a button,
  // one request is allowed.
  ui.press("Edit");
  ui.press("Edit");
  ASSERT_TRUE(editor_shown());
  EXPECT_EQ(service.requests("HAPI_GetEventEditContext").size(), 1u);
}

TEST_F(EditHandoff, RefusalsAndAStandAloneEvent) {
  hook.edit(ui.overlays, card, "   ");
  ui.step();
  EXPECT_EQ(top_texts(), (std::vector<std::string>{"Edit Event", "This event is no longer available."}));
  hook.edit(ui.overlays, card, "external:google:x");
  ui.step();
  EXPECT_EQ(top_texts().back(), "This event belongs to an external calendar");
  ASSERT_TRUE(ui.press("Close"));
  ASSERT_TRUE(ui.press("Close"));
  // Both refusals are decided from the id alone, before anything is asked of the service.
  EXPECT_TRUE(service.requests("HAPI_GetEventEditContext").empty());

  // Not in the store: straight to the load with scope "all".
  service.add_event(event_row("ev-9", "default"));
  hook.edit(ui.overlays, card, "ev-9");
  ASSERT_TRUE(editor_shown());
  const auto sent = service.requests("HAPI_GetEventEditContext");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3, (Texts{"ev-9", "", "all"}));
}

// Each block changes one thing in a row and checks the draft or the error that comes of it.
TEST(HandoffDraft, PathsAndTheirEdges) {
  Texts all_day = event_row("ev", "default");
  all_day[9] = "1714521600000";   // 2024-05-01T00:00Z
  all_day[10] = "1714608000000";  // 2024-05-02T00:00Z
  all_day[11] = "1";
  HandoffInput input{{all_day, std::nullopt}, "UTC", {}, std::nullopt};
  auto plain = draft_from_handoff(input);
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->draft.start, (LocalDateTime{2024, 5, 1, 0, 0}));
  // The stored end is exclusive, midnight of 2 May, and the form shows the last minute of 1 May.
  // With no calendars given the name falls back to "Calendar".
  EXPECT_EQ(plain->draft.end, (LocalDateTime{2024, 5, 1, 23, 59}));
  EXPECT_TRUE(plain->draft.all_day);
  EXPECT_EQ(plain->choices, (std::vector<CalendarChoice>{{"cal-1", "Calendar"}}));

  Texts mars = master_row();
  // An unknown zone on a series is refused and not replaced by the viewer's zone, which would
  // shift its occurrences.
  mars[14] = "Mars/Olympus";
  auto frame = draft_from_handoff({{mars, std::nullopt}, "UTC", {}, std::nullopt});
  ASSERT_FALSE(frame.has_value());
  EXPECT_EQ(frame.error().message,
            "This recurrence master has no valid recurrence frame. Reload the event after the server record is "
            "repaired.");

  Texts far = event_row("ev", "default");
  // Fits a signed 64-bit number, so it parses, but it is far outside the dates a form can hold.
  far[9] = "9223372036854775000";
  auto out_of_range = draft_from_handoff({{far, std::nullopt}, "UTC", {}, std::nullopt});
  ASSERT_FALSE(out_of_range.has_value());
  EXPECT_EQ(out_of_range.error().message, "Selected date/time is invalid.");

  Texts day = event_row("ev", "special_day");
  // Special-day dates are exclusive at the end as well: 29 February to 1 March is the single day
  // 29 February.
  day[30] = "2024-02-29";
  day[31] = "2024-03-01";
  auto special = draft_from_handoff({{day, std::nullopt}, "UTC", {{"cal-1", "", "", "", "", "Work"}}, std::nullopt});
  ASSERT_TRUE(special.has_value());
  EXPECT_EQ(special->draft.start, (LocalDateTime{2024, 2, 29, 0, 0}));
  EXPECT_EQ(special->draft.end, (LocalDateTime{2024, 2, 29, 0, 0}));
  EXPECT_EQ(special->draft.calendar_name, "Work");

  Texts series = master_row();
  // Without a local start the instant in column 9 is read in the series' zone: 07:00 UTC gives
  // 09:00 in Berlin.
  series[15] = "";
  auto framed = draft_from_handoff({{series, std::nullopt}, "Europe/Berlin", {}, std::nullopt});
  ASSERT_TRUE(framed.has_value());
  EXPECT_EQ(framed->draft.start, (LocalDateTime{2024, 5, 1, 9, 0}));
  EXPECT_EQ(framed->draft.frame_zone, zi::zone_id("Europe/Berlin"));
  // 4 is the code that FREQ=DAILY reads to.
  EXPECT_EQ(framed->draft.frequency, 4);
  EXPECT_TRUE(framed->draft.recurring_series && framed->draft.repeat_rule_editable);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
