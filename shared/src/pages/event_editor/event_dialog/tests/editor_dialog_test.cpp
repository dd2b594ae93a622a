/*
 * Opens the editor with `present_event_editor` and checks its three pages, read as lines of text:
 * details at index 0, time at 1, reminders at 2. EditorDialog works on drafts without a stored
 * event, ExistingEventEditor on a stored one whose reminders come from the loopback service in the
 * background. Tests change the form by calling a control's handler or by writing to the shared
 * context, and must step a frame before they read the pages again, since the controls are rebuilt
 * in that step.
 */
#include <gtest/gtest.h>

#include "pages/event_editor/event_dialog/present_event_editor.h"
#include "pages/event_editor/event_dialog/tests/editor_fixture.h"
#include "core/kdSockets/backend_config.h"
#include "languages/ui_text.h"
#include "texts/text_ids.h"
#include "vantrel_controller/layout.h"
#include "vantrel_widgets/vantrelChipsPanel/vantrel_chips_panel.h"
#include "vantrel_widgets/vantrelHelper/vantrel_helper.h"

namespace qim_app_shared::pages::event_editor {
namespace {

namespace zi = core::horlane::zone_ids;
namespace rd = core::horlane::reminder_definitions;
using testing::EditorFixture;
namespace ib = qim::vantrel_widgets::vantrel_input_button;
namespace vc = qim::vantrel_controller;

class EditorDialog : public EditorFixture {
 protected:
  // The second calendar has a blank name, and both trailing arguments are empty, so there is no
  // stored event behind the form. The step afterwards mounts the dialog before a test reads it.
  std::shared_ptr<EventDialogContent> open(EventDraft draft) {
    auto presented = present_event_editor(editor, ui.overlays, make_shared_draft(std::move(draft)),
                                          {{"cal-1", "Work"}, {"cal-2", " "}}, std::nullopt, std::nullopt);
    ui.step();
    return presented.content;
  }

  // The calendar id carries spaces on purpose: the first page must still show "Work", so the id
  // has to be matched without them. The hour from 14:30 gives the all-day test times that visibly
  // change.
  static EventDraft new_event() {
    EventDraft d = fallback_event_draft();
    d.calendar_id = " cal-1 ";
    d.start = {2026, 3, 5, 14, 30};
    d.end = {2026, 3, 5, 15, 30};
    d.repeat_rule_editable = true;
    d.repeat_interval = 1;
    return d;
  }

  // One step has to be enough to carry out a requested rebuild and clear its flag. Look controls
  // up again after this call, as the tests do, rather than keep pointers from before it.
  void rebuild(EventDialogContent& content) {
    ui.step();
    EXPECT_FALSE(*content.context().rebuild_requested);
  }
};

TEST_F(EditorDialog, NewEventPages) {
  auto content = open(new_event());
  EXPECT_EQ(top_texts().at(0), "Add Event");
  // "Work" rather than a bare label shows that the padded calendar id found its choice.
  EXPECT_EQ(page(*content, 0), (std::vector<std::string>{"dropdown Work", "chips event", "input Event title = ",
                                                         "input Add location = ", "input Add a description = "}));
  EXPECT_EQ(page(*content, 1),
            (std::vector<std::string>{
                "switch All-day off", "field Starts = Thursday, 5 March 2026  ·  14:30",
                "field Ends = Thursday, 5 March 2026  ·  15:30", "select Availability = busy [busy,free]",
                "select Repeat Frequency = NEVER [NEVER,MINUTELY,HOURLY,DAILY,WEEKLY,MONTHLY,YEARLY]"}));
  // Save is off as long as the reminders are unchanged; Add, Edit and Remove stay enabled even
  // with an empty list.
  EXPECT_EQ(page(*content, 2), (std::vector<std::string>{"text No reminders", "buttons Add Edit Remove Save(off)"}));
}

TEST_F(EditorDialog, TheRemindersPageShowsAnAddButtonThatOpensTheRowEditor) {
  auto content = open(new_event());
  auto& c = *ui.controller;
  // Bounds exist only after a layout pass, and the code below dereferences them without checking.
  vc::controller_ensure_layout(c);
  // The button row is the last child of the page, after the list or its "No reminders" text, and
  // Add is the first button in it.
  const WidgetId row = vc::controller_children_of(c, content->parts().pages[2]).back();
  const WidgetId add = vc::controller_children_of(c, row).at(0);
  const WidgetId page = content->parts().pages[2];
  // Bounds come in normalised window units; converting them to the window's pixels lets the size
  // limits below be given in pixels.
  const auto add_box = qim::vantrel_overlay::runtime::from_normalised(*vc::controller_widget_bounds(c, add),
                                                                     ui.kWindow);
  const auto page_box = qim::vantrel_overlay::runtime::from_normalised(*vc::controller_widget_bounds(c, page),
                                                                      ui.kWindow);
  // Drawn at a usable size inside its page (it was mounted 0 px high).
  EXPECT_GE(add_box.height, 30.0f);
  EXPECT_GE(add_box.width, 60.0f);
  // A box's x and y are its centre, so half the height is taken off or added to get its edges. For
  // the same reason a tap at x, y lands in the middle of the button.
  EXPECT_GE(add_box.y - add_box.height / 2, page_box.y - page_box.height / 2);
  EXPECT_LE(add_box.y + add_box.height / 2, page_box.y + page_box.height / 2);
  // A tap on it opens "Add" with the new reminder's fields.
  EXPECT_TRUE(vc::controller_tap_widget(c, add, {vc::controller_widget_bounds(c, add)->x, vc::controller_widget_bounds(c, add)->y}));
  ui.step();
  EXPECT_EQ(top_texts().at(0), "Add");
}

TEST_F(EditorDialog, TheEventTypeHelpSaysWhatTheTypesMean) {
  auto content = open(new_event());
  // 0 stands for "not found"; the assertion after the loop stops the test before the id is used.
  WidgetId help = 0;
  for (WidgetId id : ui.top_widgets()) {
    if (vc::controller_widget_as<qim::vantrel_widgets::vantrel_helper::VantrelHelperButton>(*ui.controller, id)) help = id;
  }
  ASSERT_NE(help, 0u);
  // The chips beside it are laid out at the row's height (at none they drew nothing).
  vc::controller_ensure_layout(*ui.controller);
  // Records that a chips panel was met at all, since the size checks inside the loop would pass
  // silently if there were none.
  bool chips_seen = false;
  for (WidgetId id : ui.top_widgets()) {
    if (!vc::controller_widget_as<qim::vantrel_widgets::vantrel_chips_panel::VantrelChipsPanel>(*ui.controller, id)) continue;
    chips_seen = true;
    const auto bounds = vc::controller_widget_bounds(*ui.controller, id);
    ASSERT_TRUE(bounds);
    EXPECT_GT(bounds->height, 0.0f);
    EXPECT_GT(bounds->width, 0.0f);
  }
  EXPECT_TRUE(chips_seen);
  const auto r = *vc::controller_widget_bounds(*ui.controller, help);
  ASSERT_TRUE(vc::controller_tap_widget(*ui.controller, help, {r.x, r.y}));
  ui.step();
  const auto texts = top_texts();
  // Must be an assertion, because the second text is read next.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], "Event type");
  // `rfind` with position 0 can match only at the start, so this tests the beginning of the help
  // text and leaves the rest free to change.
  EXPECT_EQ(texts[1].rfind("Choose Event for a normal calendar entry, or Special Day if the event must fall", 0), 0u);
  // Every UI language has the entry.
  for (const char* language : {"en", "hi", "fr"}) {
    EXPECT_TRUE(content->context().editor.help_registry->topics.at(kEventTypeHelpTopic).count(language)) << language;
  }
}

TEST_F(EditorDialog, ChangesRebuildTheDependentControls) {
  auto content = open(new_event());
  const auto& ctx = content->context();
  // All-day fixes the times.
  field(*content, 1, "All-day")->on_value->call(ib::input_value::Toggle{{}, true});
  rebuild(*content);
  // The dates stay and the times widen to the whole day: 14:30 to 15:30 becomes 00:00 to 23:59.
  EXPECT_EQ(ctx.draft->copy().start, (LocalDateTime{2026, 3, 5, 0, 0}));
  EXPECT_EQ(ctx.draft->copy().end, (LocalDateTime{2026, 3, 5, 23, 59}));
  // "Minutes" makes the interval 30 and shows the frame, interval and end.
  field(*content, 1, "Repeat Frequency")->on_value->call(ib::input_value::Select{{}, "", "MINUTELY", "", {}});
  rebuild(*content);
  // The draft began with an interval of 1; choosing minutes replaces it with 30.
  EXPECT_EQ(ctx.draft->copy().repeat_interval, 30u);
  const auto time = page(*content, 1);
  // The five lines of a new event grow by four: the note on local times, the frame, the interval
  // and the end. The assertion guards the reads up to index 8.
  ASSERT_EQ(time.size(), 9u);
  EXPECT_EQ(time[4], "text Repeating events use these local times in UTC.");
  // The first 43 characters reach just into the zone list, enough to see the chosen frame and the
  // first option without pinning the others.
  EXPECT_EQ(time[5].substr(0, 43), "select Recurrence frame = UTC [Africa/Abidj");
  EXPECT_EQ(time[7], "number Repeat Interval = 30 Minutes");
  EXPECT_EQ(time[8], "field Repeat Until = Forever");
}

TEST_F(EditorDialog, SpecialDayAndSingleOccurrenceHideWhatDoesNotApply) {
  EventDraft day = new_event();
  // A special day is all-day by nature: the switch is on but disabled, the start shows no time,
  // and the minute and hour frequencies are not offered.
  day.special_day = day.all_day = true;
  auto special = open(day);
  const auto lines = page(*special, 1);
  EXPECT_EQ(lines[0], "switch All-day on (off)");
  EXPECT_EQ(lines[1].substr(0, 18), "text Special days ");
  EXPECT_EQ(lines[2], "field Starts = Thursday, 5 March 2026");
  EXPECT_EQ(lines.back(), "select Repeat Frequency = NEVER [NEVER,DAILY,WEEKLY,MONTHLY,YEARLY]");

  EventDraft occurrence = new_event();
  occurrence.event_id = "occ-1";
  occurrence.recurring_series = true;
  // Both scopes share this draft, which is a stored event in a series and still has an editable
  // repeat rule, so a difference between the two openings comes from the scope.
  occurrence.occurrence = OccurrenceContext{};
  for (EditScope scope : {EditScope::This, EditScope::Following}) {
    occurrence.occurrence->edit_scope = scope;
    auto content = open(occurrence);
    const auto time = page(*content, 1);
    EXPECT_EQ(time[4], scope == EditScope::This
                           ? "text These local times use UTC. Changes apply to the whole series."
                           : "text These local times use UTC. Changes apply to this and following events.");
    // 23 is the length of "select Repeat Frequency". That control closes the page for the
    // following scope and must not for a single occurrence.
    EXPECT_EQ(time.back().substr(0, 23) == "select Repeat Frequency", scope == EditScope::Following);
    // For an occurrence the calendar is a disabled field instead of a dropdown, and the event type
    // is locked as well.
    EXPECT_EQ(page(*content, 0)[0], "field Select calendar = Work (off)");
    EXPECT_EQ(page(*content, 0)[1], "chips event (off)");
  }
}

TEST_F(EditorDialog, ReminderListAndButtons) {
  auto content = open(new_event());
  // The list is filled directly, past the buttons, so nothing asks for a rebuild; the test sets
  // the flag itself before calling `rebuild`.
  auto& state = *content->context().reminders;
  for (int i = 1; i <= 5; ++i) {
    auto row = rd::default_reminder_definition(false, "personal");
    // Offsets are in milliseconds: 10 * 60'000 is 10 minutes for the first row, and the fifth
    // comes to 50 minutes.
    row.offset_ms = std::int64_t{10 * i} * 60'000;
    ASSERT_TRUE(apply_reminder_row(state, row, std::nullopt, false).has_value());
  }
  *content->context().rebuild_requested = true;
  rebuild(*content);
  const auto lines = page(*content, 2);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "reminder 10 minutes before · Notification · Personal · Normal");
  // Five reminders fill the list, so Add goes off, while the unsaved rows turn Save on.
  EXPECT_EQ(lines[5], "buttons Add(off) Edit Remove Save");
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor

namespace qim_app_shared::pages::event_editor {
namespace {

// The version "4" is the same text that `open` puts in the draft's `carried_text`, and the owner
// "u1" is the account whose shared calendars the tests fill.
core::horlane::SentEvent stored_event() {
  return core::horlane::SentEvent::from_event(
      {.id = "ev-1", .calendar_id = "cal-1", .kind = "default", .version = "4", .reminder_owner = "u1"});
}

// A reminder as the row of twelve texts the service stores. The order is fixed: id at 0, audience
// at 2, offset at 4 as milliseconds in text, so "600000" shows as 10 minutes before and "0" as at
// event start.
tavik::testing::FakeTexts stored_reminder(std::string id, std::string audience, std::string offset) {
  return {std::move(id), "", std::move(audience), "notification", std::move(offset), "", "", "normal",
          "", "", "", ""};
}

class ExistingEventEditor : public testing::EditorFixture {
 protected:
  // Passing the stored event is what makes this "Edit Event" and starts loading its reminders.
  // Whatever the service should answer must therefore be set up before this call.
  std::shared_ptr<EventDialogContent> open() {
    EventDraft d = fallback_event_draft();
    d.event_id = "ev-1";
    d.carried_text = "4";
    d.calendar_id = "cal-1";
    auto presented = present_event_editor(editor, ui.overlays, make_shared_draft(d), {{"cal-1", "Work"}},
                                          stored_event(), std::nullopt);
    ui.step();
    return presented.content;
  }
};

TEST_F(ExistingEventEditor, LoadsItsRemindersAndOffersWhatTheUserMayChange) {
  // A calendar row has 16 texts, with its id at 0 and the user's role at 15. Without this row the
  // load fails, as the next test shows.
  tavik::testing::FakeTexts shared_calendar(16);
  shared_calendar[0] = "cal-1";
  shared_calendar[15] = "editor";
  service.add_shared_calendar("u1", shared_calendar);
  series.set_reminder_definitions("ev-1", {stored_reminder("r1", "personal", "600000"),
                                           stored_reminder("r2", "group", "0")});
  auto content = open();
  EXPECT_EQ(top_texts().at(0), "Edit Event");
  // Opening returns before the reminders are there, so the page is read only once `loaded` is set.
  ASSERT_TRUE(step_until([&] { return content->context().reminders->loaded; }));
  const auto& ctx = content->context();
  EXPECT_EQ(page(*content, 2), (std::vector<std::string>{
                                   "reminder 10 minutes before · Notification · Personal · Normal",
                                   "reminder At event start · Notification · Calendar group · Normal",
                                   "buttons Add Edit Remove Save(off)"}));
  // A shared "editor" may change the personal reminder, not the group one.
  EXPECT_FALSE(can_manage_group_reminders(ctx));
  // The index is the row in the list: 1 is the group reminder and is refused with a message, 0 is
  // the personal one and may be chosen.
  EXPECT_EQ(check_reminder_selection(*ctx.reminders, false, 1, false).message_id, texts::event::you_do_not_have);
  EXPECT_EQ(check_reminder_selection(*ctx.reminders, false, 0, false).index, 0u);
}

TEST_F(ExistingEventEditor, AFailedLoadOffersTheErrorAndARetry) {
  // No calendar listing holds the event's calendar.
  auto content = open();
  // Waits for the error itself, since `loaded` is not what a failed load is recognised by here.
  ASSERT_TRUE(step_until([&] { return content->context().reminders->load_error.has_value(); }));
  EXPECT_EQ(*content->context().reminders->load_error,
            "This calendar is no longer accessible. Reopen the event after syncing.");
  EXPECT_EQ(page(*content, 2), (std::vector<std::string>{"text Could not load reminders.",
                                                         "buttons Add(off) Edit(off) Remove(off) Save(off)",
                                                         "field Show loading error = ",
                                                         "field Retry loading reminders = "}));
  // Cancel is refused while a save runs.
  *content->context().save_in_flight = true;
  ui.press("Cancel");
  EXPECT_EQ(ui.overlays.runtime->entries.size(), 1u);
  *content->context().save_in_flight = false;
  ui.press("Cancel");
  EXPECT_TRUE(ui.overlays.runtime->entries.empty());
}

// With the services giving no answer, an event whose reminders this device
// never loaded says so, and that they can be changed once the services
// answer, rather than that a load failed: nothing to change, and a retry.
// One whose reminders it loaded before lists them, ready to change.
TEST_F(ExistingEventEditor, OfflineRemindersNeverLoadedHereWaitForTheServicesWhileLoadedOnesAreListed) {
  tavik::testing::FakeTexts shared_calendar(16);
  shared_calendar[0] = "cal-1";
  shared_calendar[15] = "editor";
  service.add_shared_calendar("u1", shared_calendar);
  series.set_reminder_definitions("ev-1", {stored_reminder("r1", "personal", "600000")});
  // Nothing listens on port 1: requests get no answer, as when the services stop.
  auto gone = std::make_shared<core::kd_sockets::BackendConfig>(*client().config);
  // Only the copy gets the dead address, so the client's own configuration can be put back for the
  // second opening.
  gone->base_url = "http://127.0.0.1:1";
  // Opens the editor under a given configuration and returns its reminders page. It waits for
  // either outcome of the load, steps once more so the page shows it, and reads the lines before
  // Cancel takes the dialog away.
  const auto opened_with = [&](std::shared_ptr<const core::kd_sockets::BackendConfig> config) {
    core::kd_sockets::transport_set_backend_config(std::move(config));
    auto content = open();
    const auto& s = *content->context().reminders;
    EXPECT_TRUE(step_until([&] { return s.loaded || s.load_error.has_value(); }));
    ui.step();
    auto lines = page(*content, 2);
    ui.press("Cancel");
    return lines;
  };
  const std::string waits = "text " + languages::ui_text(texts::event::reminders_were_not_loaded);
  EXPECT_EQ(waits,
            "text Reminders were not loaded on this device before it went offline. They can be changed once the "
            "service answers.");
  // The order of the three openings is the test: the first has nothing stored from earlier, the
  // second loads online, and the third can list the reminder just because the second loaded it.
  EXPECT_EQ(opened_with(gone), (std::vector<std::string>{waits, "buttons Add(off) Edit(off) Remove(off) Save(off)",
                                                         "field Retry loading reminders = "}));
  const std::vector<std::string> listed{"reminder 10 minutes before · Notification · Personal · Normal",
                                        "buttons Add Edit Remove Save(off)"};
  EXPECT_EQ(opened_with(client().config), listed);
  EXPECT_EQ(opened_with(gone), listed);
}

}  // namespace
}  // namespace qim_app_shared::pages::event_editor
