/*
 * Checks the reminder summary line and the editing rules behind the editor's reminder list. Most
 * cases build a ReminderEditState in memory, pass it to one of the free functions that work on it,
 * and compare the answer or the changed state. The states are plain values, so no widget or
 * service is needed.
 */
#include <gtest/gtest.h>

#include "pages/event_editor/event_reminders/reminder_edit_state.h"
#include "pages/event_editor/event_reminders/reminder_summary.h"
#include "texts/text_ids.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace rd = core::horlane::reminder_definitions;

// Starts from the default for an ordinary event and replaces just the offset, so two results with
// the same audience differ in timing alone.
ReminderDefinition timed(std::int64_t offset_ms, std::string audience = "personal") {
  ReminderDefinition d = rd::default_reminder_definition(false, std::move(audience));
  d.offset_ms = offset_ms;
  return d;
}

// The expected texts are the English ones. The cases cover each wording of the timing: zero, whole
// minutes, odd seconds, and days before with a clock time.
TEST(ReminderSummary, ReadsTimingDeliveryAudienceImportance) {
  ReminderDefinition day = rd::default_reminder_definition(true, "group");
  day.special_day_offset = -3;
  day.special_day_minute = 1050;
  day.delivery = "email";
  day.importance = "urgent";
  // "team" is not a code the summary translates, so the stored word itself must appear.
  ReminderDefinition team = timed(0, "team");
  const struct {
    ReminderDefinition d;
    const char* text;
  } cases[] = {
      {rd::default_reminder_definition(false, "personal"), "10 minutes before · Notification · Personal · Normal"},
      {timed(0), "At event start · Notification · Personal · Normal"},
      {timed(90'000), "90 seconds before · Notification · Personal · Normal"},
      {timed(1'500), "1 second before · Notification · Personal · Normal"},
      {timed(86'400'000), "1440 minutes before · Notification · Personal · Normal"},
      {day, "3 days before at 17:30 · Email · Calendar group · Urgent"},
      {rd::default_reminder_definition(true, "personal"), "0 days before at 09:00 · Notification · Personal · Normal"},
      {team, "At event start · Notification · team · Normal"},
  };
  for (const auto& c : cases) EXPECT_EQ(reminder_summary_text(c.d), c.text);
}

// Fills the lists directly instead of going through install_reminder_load. The state is made
// without an event, and the button checks below show that such a state can be edited without
// waiting for a load.
ReminderEditState loaded_state(std::vector<ReminderDefinition> own, std::vector<ReminderDefinition> inherited = {}) {
  ReminderEditState s = new_reminder_edit_state(std::nullopt, "u1");
  s.own_reminders = std::move(own);
  s.inherited_reminders = std::move(inherited);
  return s;
}

// Five own reminders block adding; taking one away makes room again.
TEST(ReminderEditing, ButtonsFollowLoadSaveAndCount) {
  std::vector<ReminderDefinition> five;
  // Offsets of 1 to 5 minutes keep the five reminders distinct.
  for (int i = 0; i < 5; ++i) five.push_back(timed(60'000 * (i + 1)));
  ReminderEditState full = loaded_state(five);
  EXPECT_FALSE(reminder_buttons(full, false, true).add);
  remove_reminder(full, 0);
  const ReminderButtons after = reminder_buttons(full, false, true);
  EXPECT_TRUE(after.add && after.edit && after.remove && after.save);
  EXPECT_FALSE(reminder_buttons(full, true, true).save);
  // A state made for an existing event starts out unloaded, so each button must stay off until its
  // reminders arrive.
  ReminderEditState waiting = new_reminder_edit_state(core::horlane::SentEvent::from_event({.id = "ev"}), "u1");
  const ReminderButtons none = reminder_buttons(waiting, false, true);
  EXPECT_FALSE(none.add || none.edit || none.remove || none.save);
  ReminderEditState fresh = loaded_state({});
  EXPECT_FALSE(reminder_buttons(fresh, false, false).save);
  // Once personal reminders are not editable, adding depends on the last argument, the right to
  // manage group reminders.
  fresh.personal_editable = false;
  EXPECT_FALSE(reminder_buttons(fresh, false, false).add);
  EXPECT_TRUE(reminder_buttons(fresh, false, true).add);
}

// A check gives either the index of a row that may be edited or the message that explains the
// refusal.
TEST(ReminderEditing, SelectionCheckMessages) {
  // Row 0 is personal and row 1 is for the group, so row 1 needs group_allowed. Index 2 is past
  // the end and is answered like no selection.
  ReminderEditState own = loaded_state({timed(0), timed(60'000, "group")});
  ReminderEditState inherited = loaded_state({}, {timed(0)});
  const struct {
    const ReminderEditState* s;
    std::optional<std::size_t> selected;
    bool group_allowed;
    std::optional<std::size_t> index;
    std::optional<languages::TextId> message;
  } cases[] = {
      {&own, std::nullopt, true, std::nullopt, texts::event::select_a_reminder_first},
      {&own, 0, false, 0, std::nullopt},
      {&own, 1, false, std::nullopt, texts::event::you_do_not_have},
      {&own, 1, true, 1, std::nullopt},
      {&own, 2, true, std::nullopt, texts::event::select_a_reminder_first},
      {&inherited, 0, true, std::nullopt, texts::event::edit_inherited_reminders_on},
  };
  for (const auto& c : cases) {
    const SelectionCheck got = check_reminder_selection(*c.s, false, c.selected, c.group_allowed);
    EXPECT_EQ(got.index, c.index);
    EXPECT_EQ(got.message_id, c.message);
  }
  // With the second argument true, choosing the editable row 0 must give no message either.
  EXPECT_EQ(check_reminder_selection(own, true, 0, true).message_id, std::nullopt);
}

// Follows a row from its draft to its place in the list, including a refused duplicate.
TEST(ReminderEditing, RowEditorDraftsAndSet) {
  ReminderEditState s = loaded_state({timed(600'000)});
  // A timed row edited on a special day becomes the special-day default.
  auto draft = reminder_editor_draft(s, false, true, 0);
  ASSERT_TRUE(draft.has_value());
  EXPECT_EQ(*draft, rd::default_reminder_definition(true, "personal"));
  s.personal_editable = false;
  // With no row selected the draft is a new reminder. Personal ones are closed here, so it falls
  // back to the group audience.
  EXPECT_EQ(reminder_editor_draft(s, false, false, std::nullopt)->audience, "group");
  // With the second argument true there is no draft at all.
  EXPECT_EQ(reminder_editor_draft(s, true, false, std::nullopt), std::nullopt);

  // Differs from the stored row in importance alone, which does not count when duplicates are
  // looked for. Adding it as a new row must therefore fail.
  ReminderDefinition urgent = timed(600'000);
  urgent.importance = "urgent";
  auto refused = apply_reminder_row(s, urgent, std::nullopt, false);
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().message, "Two reminders have the same audience, delivery method and time.");
  // A refusal leaves both the list and the changed mark as they were.
  EXPECT_EQ(s.own_reminders.size(), 1u);
  EXPECT_FALSE(s.changed);
  // The same reminder is accepted as a replacement for row 0, because a row does not clash with
  // the one it replaces.
  ASSERT_TRUE(apply_reminder_row(s, urgent, 0, false).has_value());
  EXPECT_EQ(s.own_reminders, std::vector<ReminderDefinition>{urgent});
  EXPECT_TRUE(s.changed);
}

// A load is installed only when it fits the event now being edited: the loaded event has version
// 4, so asking with version 5 leaves the state unloaded and sets an error.
TEST(ReminderEditing, InstallsOnlyTheEditedEventsLoad) {
  const auto event = core::horlane::SentEvent::from_event({.id = "ev", .version = "4", .reminder_owner = "u1"});
  LoadedReminderDefinitions loaded{event, {timed(0)}, {}, true};
  ReminderEditState s = new_reminder_edit_state(event, "u1");
  install_reminder_load(s, loaded, std::string("ev"), "4", "u1");
  EXPECT_TRUE(s.loaded && s.personal_editable);
  EXPECT_EQ(s.group_permission, GroupPermission::Yes);
  EXPECT_EQ(s.own_reminders.size(), 1u);

  ReminderEditState stale = new_reminder_edit_state(event, "u1");
  install_reminder_load(stale, loaded, std::string("ev"), "5", "u1");
  EXPECT_FALSE(stale.loaded);
  EXPECT_EQ(stale.load_error,
            "The event changed while reminders were loading. Close and reopen the event before editing reminders.");
  // Event and version match, but "u2" is not the reminder owner "u1", so the personal reminders
  // stay closed to editing.
  ReminderEditState other = new_reminder_edit_state(event, "u1");
  install_reminder_load(other, loaded, std::string("ev"), "4", "u2");
  EXPECT_FALSE(other.personal_editable);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
