/*
 * Tests the hand-off from the card's hook to the editor, and the draft built from a loaded
 * context. The fixture tests put the same series into the fake service and into the pages' store,
 * press "Edit" through the hook, and then either poll edit_handoff_step until the editor shows or
 * leave the result in the slot to inspect it. Counting the service's context requests shows
 * whether a load asked the services or was answered locally. The HandoffDraft test calls
 * draft_from_handoff directly, without any dialog.
 */
#include "pages/event_editor/edit_handoff/edit_handoff.h"

#include <gtest/gtest.h>

#include "core/kdCore/services_silence.h"
#include "pages/event_editor/edit_handoff/edit_handoff_step.h"
#include "pages/event_editor/event_dialog/tests/editor_fixture.h"
#include "pages/event_editor/event_form/handoff_draft.h"
#include "pages/event_editor/event_messages/message_dialog.h"

namespace qim_app_shared::pages::event_editor {
namespace {

using core::horlane::Event;
using core::horlane::SentEvent;
using core::horlane::encode_event;
using tavik::testing::FakeTexts;

namespace db = qim_app_shared::core::calendar_store;
namespace zi = core::horlane::zone_ids;
using testing::EditorFixture;
namespace vc = qim::vantrel_controller;
namespace vw = qim::vantrel_widgets;

Event event_of(std::string id, std::string kind) {
  return {.id = std::move(id), .calendar_id = "cal-1", .kind = std::move(kind), .title = "Standup", .version = "7"};
}

// A daily series from 09:00 to 10:00 in Berlin, which is UTC+2 in May: 1714546800000 is 07:00Z,
// and the end lies 3600000 ms later.
Event master() {
  Event e = event_of("series-1", "recurrence_master");
  e.start_ms = 1714546800000;  // 2024-05-01 09:00 Berlin
  e.end_ms = 1714550400000;
  e.zone = "Europe/Berlin";
  e.local_start = "2024-05-01T09:00:00";
  e.local_end = "2024-05-01T10:00:00";
  e.repeat_rule = "FREQ=DAILY;INTERVAL=1";
  return e;
}

// The series record the fake service keeps beside the event: its id, zone and local start must
// agree with master().
FakeTexts details() {
  return {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""};
}

// The times are those of 2 May, 86400000 ms after the master's, whatever key is passed; the tests
// tell occurrences apart by id and key.
Event occurrence(std::string key, std::string id = "occ-2") {
  Event e = event_of(std::move(id), "recurrence_clone");
  e.start_ms = 1714633200000;
  e.end_ms = 1714636800000;
  e.series_id = "series-1";
  e.occurrence_key = std::move(key);
  return e;
}

// The input of a hand-off of `event` outside a series.
HandoffInput plain_input(const Event& event, std::string zone) {
  return {{SentEvent::from_event(event), std::nullopt}, std::move(zone), {}, std::nullopt};
}

TEST(EditScopeChooser, IsNeededForSeriesAndTheirOccurrences) {
  using core::horlane::Event;
  const struct {
    const char* name;
    Event event;
    bool chooser;
  } cases[] = {
      {"a series, its kind as sent", {.id = "ev", .kind = " RECURRENCE_MASTER "}, true},
      {"a series without an id", {.kind = "recurrence_master"}, false},
      {"an event that is its own series", {.id = "ev", .kind = "default", .series_id = " ev "}, false},
      {"an occurrence of another series", {.id = "ev", .kind = "default", .series_id = "series"}, true},
      {"a special day without a rule", {.id = "ev", .kind = "special_day"}, false},
      {"a repeating special day", {.id = "ev", .kind = "special_day", .repeat_rule = "FREQ=YEARLY"}, true},
      {"a plain event", {.id = "ev", .kind = "default"}, false},
  };
  // The case's name is printed on failure, as the line number is the same for the whole table.
  for (const auto& c : cases) EXPECT_EQ(needs_scope_chooser(c.event), c.chooser) << c.name;
  EXPECT_EQ(scope_from_key("following"), EditScope::Following);
  EXPECT_EQ(scope_from_key("all"), EditScope::All);
  EXPECT_EQ(scope_from_key("x"), EditScope::This);
}

class EditHandoff : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // before its fixtures are used.
    ASSERT_FALSE(HasFatalFailure());
    service.add_calendar("u1", {"cal-1", "", "", "", "", "Work"});
    series.add_series(encode_event(master()), details());
    for (const Event& e : {occurrence("2024-05-01T09:00:00", "occ-1"), occurrence("2024-05-02T09:00:00")}) {
      series.add_occurrence(encode_event(e));
    }
    // The store needs these rows as well: without them the hook would find no event, skip the
    // chooser and load with scope All.
    for (const Event& e : {master(), occurrence("2024-05-01T09:00:00", "occ-1"), occurrence("2024-05-02T09:00:00")})
      editor.calendars.put_event(SentEvent::from_event(e), db::RowKind::Staged);
    editor.calendars.set_time_zone("Europe/Berlin");
    // The hook gets a copy of `editor`, yet the tests read editor.handoff: both copies reach the
    // same slot and dialog through pointers.
    hook = event_card_edit_hook(editor);
    // A plain message stands in for the event card, since the hand-off needs no more of it than an
    // open dialog's id.
    card = show_message_dialog(ui.overlays, "Standup", "card");
    ui.step();
  }

  // Applies the choice through the dropdown's own change path, so the chooser's callback runs. A
  // key that no option has leaves the scope unchanged.
  void choose(const char* key) {
    for (WidgetId id : ui.top_widgets()) {
      if (auto* d = vc::controller_widget_as<vw::vantrel_dropdown::VantrelDropdown>(*ui.controller, id)) {
        for (std::size_t i = 0; i < d->options.size(); ++i)
          if (d->options[i].value == key) vw::vantrel_dropdown::dropdown_apply_choice(d->selected, d->on_change, true, d->options[i], i);
      }
    }
  }

  bool editor_shown() {
    return step_until([&] {
      // Nothing else in this fixture takes the result from the slot, so the step has to run on
      // every poll.
      edit_handoff_step(editor, ui.overlays);
      const auto texts = top_texts();
      return !texts.empty() && texts[0] == "Edit Event";
    });
  }

  EventCardEditHook hook;
  OverlayId card = 0;
};

TEST_F(EditHandoff, OccurrenceEditGoesThroughTheChooserIntoTheEditorInOneDialog) {
  hook.edit(ui.overlays, card, "occ-2");
  ui.step();
  auto texts = top_texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts[0], "Edit Recurring Event");
  ASSERT_TRUE(ui.press("Edit"));
  // Busy already holds before the load has finished, because the dialog is recorded as soon as the
  // press is handled.
  EXPECT_TRUE(hook.busy(card));
  ASSERT_TRUE(editor_shown());
  EXPECT_FALSE(hook.busy(card));
  // One entry that still has the card's id shows that the chooser and the editor replaced its
  // content instead of opening above it.
  EXPECT_EQ(ui.overlays.runtime->entries.size(), 1u);
  EXPECT_EQ(ui.overlays.runtime->entries[0].id, card);
  const auto sent = service.requests("HAPI_GetEventEditContext");
  ASSERT_EQ(sent.size(), 1u);
  // With the default scope the request names the series and the occurrence's key, not the id
  // "occ-2".
  EXPECT_EQ(sent[0].p3, (FakeTexts{"series-1", "2024-05-02T09:00:00", "occurrence"}));
}

// The key of occ-1 equals the series' start, 2024-05-01T09:00:00, so "this and following" covers
// the whole series and the load comes back with scope All and the series' own event.
TEST_F(EditHandoff, FollowingFromTheFirstOccurrenceEditsTheSeries) {
  hook.edit(ui.overlays, card, "occ-1");
  ui.step();
  choose("following");
  ASSERT_TRUE(ui.press("Edit"));
  // Waits on the slot itself and does not call edit_handoff_step, which would take the result away
  // before it can be inspected.
  ASSERT_TRUE(step_until([&] { return editor.handoff.slot->is_loaded(); }));
  const auto loaded = editor.handoff.slot->result();
  ASSERT_TRUE(loaded && *loaded);
  EXPECT_EQ((**loaded).occurrence->edit_scope, EditScope::All);
  EXPECT_EQ((**loaded).event.event().id, "series-1");
}

// While the services do not answer, one occurrence and the whole series
// open in the editor from the rows the month holds, asking nothing.
TEST_F(EditHandoff, OfflineOneOccurrenceAndTheWholeSeriesOpenFromTheHeldRows) {
  core::kd_core::note_services_answered(false);
  // Restores the answering state on every way out, including an ASSERT that returns early;
  // otherwise later tests would start offline.
  struct Answering {
    ~Answering() { core::kd_core::note_services_answered(true); }
  } answering_at_end;
  // "this" yields the occurrence's row and "all" the series' row. In both cases occurrence_start
  // stays that of the occurrence pressed, 2 May.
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
    EXPECT_EQ((**loaded).event.event().id, c.row);
    ASSERT_TRUE((**loaded).occurrence.has_value());
    EXPECT_EQ((**loaded).occurrence->edit_scope, c.applies);
    EXPECT_EQ((**loaded).occurrence->occurrence_start, "2024-05-02T09:00:00");
    // The result was inspected but not taken. Left in the slot, it would make the next round's
    // "Edit" press be ignored and the old result be checked again.
    edit_handoff_cancel(editor.handoff);
    editor.handoff.dialog->set(std::nullopt);
  }
  EXPECT_TRUE(service.requests("HAPI_GetEventEditContext").empty());
}

// The second press meets an occupied slot, or a dialog that no longer takes it, so a single
// request goes out.
TEST_F(EditHandoff, TwoPressesStartOneLoad) {
  hook.edit(ui.overlays, card, "occ-2");
  ui.step();
  ui.press("Edit");
  ui.press("Edit");
  ASSERT_TRUE(editor_shown());
  EXPECT_EQ(service.requests("HAPI_GetEventEditContext").size(), 1u);
}

TEST_F(EditHandoff, RefusalsAndAStandAloneEvent) {
  // A blank id is not in the store, so it passes the chooser by and is refused once trimming
  // leaves it empty.
  hook.edit(ui.overlays, card, "   ");
  ui.step();
  EXPECT_EQ(top_texts(), (std::vector<std::string>{"Edit Event", "This event is no longer available."}));
  hook.edit(ui.overlays, card, "external:google:x");
  ui.step();
  EXPECT_EQ(top_texts().back(), "This event belongs to an external calendar");
  // The two refusals opened two messages on top of the card; closing both brings the card back as
  // the top dialog.
  ASSERT_TRUE(ui.press("Close"));
  ASSERT_TRUE(ui.press("Close"));
  EXPECT_TRUE(service.requests("HAPI_GetEventEditContext").empty());

  // Not in the store: straight to the load with scope "all".
  service.add_event(encode_event(event_of("ev-9", "default")));
  hook.edit(ui.overlays, card, "ev-9");
  ASSERT_TRUE(editor_shown());
  const auto sent = service.requests("HAPI_GetEventEditContext");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].p3, (FakeTexts{"ev-9", "", "all"}));
}

TEST(HandoffDraft, PathsAndTheirEdges) {
  Event all_day = event_of("ev", "default");
  // The stored end is exclusive: midnight of 2 May, 86400000 ms after the start, becomes 23:59 on
  // 1 May in the draft.
  all_day.start_ms = 1714521600000;  // 2024-05-01T00:00Z
  all_day.end_ms = 1714608000000;    // 2024-05-02T00:00Z
  all_day.all_day = true;
  auto plain = draft_from_handoff(plain_input(all_day, "UTC"));
  ASSERT_TRUE(plain.has_value());
  EXPECT_EQ(plain->draft.start, (LocalDateTime{2024, 5, 1, 0, 0}));
  EXPECT_EQ(plain->draft.end, (LocalDateTime{2024, 5, 1, 23, 59}));
  EXPECT_TRUE(plain->draft.all_day);
  // With neither candidates nor a stored calendar, the event's calendar id is still offered, under
  // the name "Calendar".
  EXPECT_EQ(plain->choices, (std::vector<CalendarChoice>{{"cal-1", "Calendar"}}));

  // A series whose zone cannot be resolved is refused rather than shown in some other zone.
  Event mars = master();
  mars.zone = "Mars/Olympus";
  auto frame = draft_from_handoff(plain_input(mars, "UTC"));
  ASSERT_FALSE(frame.has_value());
  EXPECT_EQ(frame.error().message,
            "This recurrence master has no valid recurrence frame. Reload the event after the server record is "
            "repaired.");

  Event far = event_of("ev", "default");
  // Just 807 below the largest signed 64-bit value, so far beyond any usable date that the draft
  // must fail and not wrap around.
  far.start_ms = 9223372036854775000;
  auto out_of_range = draft_from_handoff(plain_input(far, "UTC"));
  ASSERT_FALSE(out_of_range.has_value());
  EXPECT_EQ(out_of_range.error().message, "Selected date/time is invalid.");

  Event day = event_of("ev", "special_day");
  // A special day is kept as dates with an exclusive end. 2024 is a leap year, so 29 February to 1
  // March is one day, and the draft starts and ends on the 29th.
  day.first_date = std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::February, std::chrono::day{29}};
  day.end_date = std::chrono::year_month_day{std::chrono::year{2024}, std::chrono::March, std::chrono::day{1}};
  HandoffInput day_input = plain_input(day, "UTC");
  day_input.candidates = {{.id = "cal-1", .name = "Work"}};
  auto special = draft_from_handoff(day_input);
  ASSERT_TRUE(special.has_value());
  EXPECT_EQ(special->draft.start, (LocalDateTime{2024, 2, 29, 0, 0}));
  EXPECT_EQ(special->draft.end, (LocalDateTime{2024, 2, 29, 0, 0}));
  EXPECT_EQ(special->draft.calendar_name, "Work");

  Event series = master();
  // Without the local start the draft still begins at 09:00, which is what start_ms (07:00Z) gives
  // in Berlin.
  series.local_start.clear();
  auto framed = draft_from_handoff(plain_input(series, "Europe/Berlin"));
  ASSERT_TRUE(framed.has_value());
  EXPECT_EQ(framed->draft.start, (LocalDateTime{2024, 5, 1, 9, 0}));
  EXPECT_EQ(framed->draft.frame_zone, zi::zone_id("Europe/Berlin"));
  EXPECT_EQ(framed->draft.frequency, 4);
  EXPECT_TRUE(framed->draft.recurring_series && framed->draft.repeat_rule_editable);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
