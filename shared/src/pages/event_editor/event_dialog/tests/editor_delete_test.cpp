/*
 * Covers deletion from the editor: the question put to the user, and what pressing Delete in the
 * confirmation sets off. The deletion runs in the background through `editor.delete_slot`, so the
 * tests press the button, step frames until the slot has a result, and then look at what the
 * loopback service received or now holds. The edit scope of the draft decides both the wording and
 * the kind of request.
 */
#include "pages/event_editor/event_dialog/editor_delete.h"

#include <gtest/gtest.h>

#include "pages/event_editor/event_dialog/tests/editor_fixture.h"
#include "pages/event_editor/event_messages/message_dialog.h"

namespace qim_app_shared::pages::event_editor {
namespace {

using core::horlane::Event;

using testing::EditorFixture;

// Without a scope this is a plain stored event. With one it is an occurrence whose own id,
// "occ-2", differs from its series id, so a test can tell which of the two a request names.
EventDraft stored(std::optional<EditScope> scope) {
  EventDraft d = fallback_event_draft();
  d.event_id = "occ-2";
  d.calendar_id = "cal-1";
  if (scope) {
    d.occurrence.emplace();
    d.occurrence->edit_scope = *scope;
    d.occurrence->series_id = "series-1";
    d.occurrence->occurrence_start = "2024-05-02T09:00:00";
    d.occurrence->series_revision = "7";
  }
  return d;
}

// An empty question means there is nothing to delete: it is expected for a draft without an id and
// for one whose id is an empty string. A single occurrence is asked about in the same words as a
// plain event.
TEST(EditorDeleteQuestion, NamesWhatGoes) {
  EventDraft fresh = fallback_event_draft();
  EventDraft blank = stored(std::nullopt);
  blank.event_id = "";
  const struct {
    EventDraft draft;
    std::string question;
  } cases[] = {{fresh, ""},
               {blank, ""},
               {stored(std::nullopt), "Delete this event permanently? This cannot be undone."},
               {stored(EditScope::This), "Delete this event permanently? This cannot be undone."},
               {stored(EditScope::Following), "Delete this and all following events?"},
               {stored(EditScope::All), "Delete this recurring series permanently? This cannot be undone."}};
  for (const auto& c : cases) EXPECT_EQ(delete_question(c.draft), c.question);
}

class EditorDelete : public EditorFixture {
 protected:
  // A simple message dialog takes the editor's place. Its handle is written through the shared
  // `context.dialog`, which lets the confirmation close it and the test see whether it is still
  // open.
  EventDialogContext open(EventDraft draft) {
    EventDialogContext context;
    context.overlay = ui.overlays;
    context.editor = editor;
    context.draft = make_shared_draft(std::move(draft));
    context.reminders = std::make_shared<ReminderEditState>(new_reminder_edit_state(std::nullopt, "u1"));
    *context.dialog = show_message_dialog(ui.overlays, "Edit Event", "form");
    ui.step();
    return context;
  }
};

TEST_F(EditorDelete, ARunningDeletionIsSaidAndBothDialogsStay) {
  auto context = open(stored(EditScope::Following));
  // Occupying the slot first makes the start from the confirmation fail. That failure must show in
  // the confirmation, leave the editor open and put no pending change in the calendar store.
  ASSERT_TRUE(editor.delete_slot->start("busy"));
  open_delete_confirmation(context, *context.dialog);
  ui.step();
  ASSERT_TRUE(ui.press("Delete"));
  ui.step();
  EXPECT_EQ(top_texts(), (std::vector<std::string>{"Delete event", "task already in progress"}));
  EXPECT_TRUE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
  EXPECT_FALSE(editor.calendars.has_pending_mutations());
}

TEST_F(EditorDelete, AnOccurrenceGoesAsACancelledOverrideAndTheEditorCloses) {
  auto context = open(stored(EditScope::This));
  open_delete_confirmation(context, *context.dialog);
  ui.step();
  ASSERT_TRUE(ui.press("Delete"));
  ui.step();
  // The editor closes as soon as the deletion has started; the result is awaited further down.
  EXPECT_FALSE(qim::vantrel_overlay::runtime::overlay_is_open(ui.overlays, *context.dialog));
  EXPECT_EQ(editor.delete_slot->status(), "Deleting occurrence\u2026");
  ASSERT_TRUE(step_until([&] { return editor.delete_slot->has_result(); }));
  const auto sent = service.requests("HAPI_CreateRecurrenceException");
  ASSERT_EQ(sent.size(), 1u);
  // The request names the series, not the occurrence id "occ-2" that the draft carries as its
  // event id.
  EXPECT_EQ(sent[0].p3.at(1), "series-1");
  EXPECT_EQ(sent[0].p3.at(3), "1");
}

TEST_F(EditorDelete, FollowingOccurrencesGoOnlyWithTheSeriesVersionTheEditorSaw) {
  Event master{.id = "series-1", .calendar_id = "cal-1", .kind = "recurrence_master"};
  master.repeat_rule = "FREQ=DAILY";
  master.version = "7";
  // The stored series must be at version 7, the revision the first pass sends.
  series.add_series(core::horlane::encode_event(master), {"series-1", "", "Europe/Berlin", "2024-05-01T09:00:00", "", "", "[]", "", "", "", ""});
  // The deletion that went through raised the series version; the same
  // editor's older version is then refused and changes nothing.
  for (const char* revision : {"7", "6"}) {
    // The order of the passes matters: "7" matches and raises the stored version to 8, then "6" is
    // refused and the version is still 8, which is why both passes expect the same number.
    EventDraft d = stored(EditScope::Following);
    d.occurrence->series_revision = revision;
    auto context = open(d);
    open_delete_confirmation(context, *context.dialog);
    ui.step();
    ASSERT_TRUE(ui.press("Delete"));
    EXPECT_EQ(editor.delete_slot->status(), "Deleting occurrence\u2026");
    ASSERT_TRUE(step_until([&] { return editor.delete_slot->has_result(); }));
    // The result is taken in each pass because the next one starts a new deletion in the same slot
    // and waits for its result again.
    auto outcome = editor.delete_slot->take_result();
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->has_value(), std::string(revision) == "7") << revision;
    EXPECT_EQ(service.events().at("series-1")[23], "8") << revision;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
