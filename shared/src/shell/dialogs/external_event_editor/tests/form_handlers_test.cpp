/*
 * Exercises the functions that change an event form when the user touches one of its fields. Each
 * test builds a form, applies changes in the order a user might, and compares the resulting texts,
 * choices and "edited" flags. Those flags matter as much as the values, because they separate a
 * deliberate change from something merely shown. No window, store or network takes part.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/external_event_editor/form_handlers.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {
namespace {

namespace ec = external_calendars;
using namespace std::chrono;

ec::Date ymd(int y, unsigned m, unsigned d) { return ec::Date{year(y), month(m), day(d)}; }

// The clock times are lost on the way: 14:30 to 15:45 becomes two bare dates, and going back gives
// 09:00 to 10:00, not the old hours.
TEST(ExternalFormHandlers, AllDayAndBackKeepsTheDateAndTakesTheDefaultHours) {
  ExternalEventForm form;
  form.start_text = "2025-05-02 14:30";
  form.end_text = "2025-05-02 15:45";
  EXPECT_TRUE(toggle_form_all_day(form, true));
  EXPECT_EQ(form.start_text, "2025-05-02");
  EXPECT_EQ(form.end_text, "2025-05-02");
  toggle_form_all_day(form, false);
  EXPECT_EQ(form.start_text, "2025-05-02 09:00");
  EXPECT_EQ(form.end_text, "2025-05-02 10:00");
}

TEST(ExternalFormHandlers, RepeatFieldsStoreLimitedValuesAndCustomTakesBackTheEdit) {
  struct Case {
    std::int32_t typed;
    std::uint32_t stored;
  };
  // The interval is held between 1 and 999: -5 and 0 become 1, 7 stays, 5000 becomes 999. Even a
  // limited value counts as an edit.
  for (const Case c : {Case{-5, 1}, Case{0, 1}, Case{7, 7}, Case{5000, 999}}) {
    ExternalEventForm form;
    set_form_repeat_interval(form, c.typed);
    EXPECT_EQ(form.repeat_interval, c.stored) << c.typed;
    EXPECT_TRUE(form.repeat_edited);
  }

  ExternalEventForm form;
  form.end_text = "2025-06-01 10:00";
  choose_form_frequency(form, "WEEKLY");
  // 1 January lies before the event's end on 1 June, so the repeat end is raised to 1 June.
  choose_form_repeat_end(form, "date", ymd(2025, 1, 1));
  EXPECT_EQ(form.repeat_until, ymd(2025, 6, 1));
  choose_form_frequency(form, "CUSTOM");
  EXPECT_FALSE(form.repeat_edited) << "the stored rule must be kept";
  EXPECT_EQ(form.repeat_frequency, RepeatFrequency::None);
  EXPECT_FALSE(form.repeat_until);
  // "NEVER" and "CUSTOM" both leave the frequency at None; the edited flag alone tells removing
  // the repeat from keeping the stored rule.
  choose_form_frequency(form, "NEVER");
  EXPECT_TRUE(form.repeat_edited) << "no repeat is a change the save must send";

  // With an end text that is no date there is nothing to compare with, so the picked day is stored
  // as it is.
  form.end_text = "soon";
  choose_form_repeat_end(form, "date", ymd(2025, 1, 1));
  EXPECT_EQ(form.repeat_until, ymd(2025, 1, 1));
}

TEST(ExternalFormHandlers, ReminderListGrowsByTheFirstUnusedPresetAndEmptiesToNone) {
  struct Case {
    std::vector<std::int32_t> before;
    std::int32_t appended;
  };
  // The new entry goes to the end and the list is not sorted: 10 and 5 gain 15, while 5, 15, 30
  // and 60 gain the skipped 10.
  for (const auto& c : {Case{{10}, 5}, Case{{10, 5}, 15}, Case{{5, 15, 30, 60}, 10}}) {
    ExternalEventForm form;
    form.reminders = CustomReminders{c.before};
    add_form_reminder(form);
    auto want = c.before;
    want.push_back(c.appended);
    EXPECT_EQ(form.reminders, ReminderChoice{CustomReminders{want}});
    EXPECT_TRUE(form.reminders_edited);
  }

  ExternalEventForm form;
  form.reminders = CalendarDefaultReminders{};
  // Coming from the calendar's defaults there is no list to keep, so a custom one starts with 10
  // minutes.
  choose_form_reminder_mode(form, "custom");
  EXPECT_EQ(form.reminders, ReminderChoice{CustomReminders{{10}}});
  EXPECT_FALSE(choose_form_reminder_minutes(form, 0, "abc"));
  EXPECT_TRUE(choose_form_reminder_minutes(form, 0, "45"));
  choose_form_reminder_mode(form, "custom");
  EXPECT_EQ(form.reminders, ReminderChoice{CustomReminders{{45}}}) << "choosing custom again keeps the list";
  // Removing the last entry switches to the "none" choice rather than leaving an empty custom
  // list.
  remove_form_reminder(form, 0);
  EXPECT_EQ(form.reminders, ReminderChoice{NoReminders{}});
  choose_form_reminder_mode(form, "unchanged");
  EXPECT_FALSE(form.reminders_edited) << "kept reminders write no marker";
}

TEST(ExternalFormHandlers, ChoosingADeviceCalendarDropsTheRepeat) {
  const std::vector<ExternalCalendar> choices = {
      {"external:g", "a", "g", "G", "", ec::ExternalCalendarSource::Google, true},
      {"external:d", "a", "d", "D", "", ec::ExternalCalendarSource::Device, true}};
  ExternalEventForm form;
  choose_form_frequency(form, "DAILY");
  // An id that is not among the choices is refused with false.
  EXPECT_FALSE(choose_form_calendar(form, choices, "external:none"));
  EXPECT_TRUE(choose_form_calendar(form, choices, "external:g"));
  EXPECT_TRUE(form.repeat_editable);
  EXPECT_EQ(form.repeat_frequency, RepeatFrequency::Daily);
  // The frequency chosen earlier is cleared together with its edited flag, so the dropped repeat
  // does not count as a change to save.
  choose_form_calendar(form, choices, "external:d");
  EXPECT_FALSE(form.repeat_editable);
  EXPECT_EQ(form.repeat_frequency, RepeatFrequency::None);
  EXPECT_FALSE(form.repeat_edited);
}

TEST(ExternalFormHandlers, APickedStartCarriesTheEndAlongAndNeverLeavesItBefore) {
  struct Case {
    const char* name;
    bool all_day;
    const char* end;
    const char* picked;
    std::optional<ec::Date> day;
    const char* want_end;
  };
  // With a reported day the end moves to that day and keeps its time, or takes 10:00 if it has
  // none. Without one, the end moves only when it would precede the start: 10 June 11:00 becomes
  // 12 June 11:00, but 20 June stays.
  const Case cases[] = {
      {"reported day", false, "2025-06-10 11:00", "2025-06-12 09:00", ymd(2025, 6, 12), "2025-06-12 11:00"},
      {"reported day, end without time", false, "2025-06-10", "2025-06-12 09:00", ymd(2025, 6, 12),
       "2025-06-12 10:00"},
      {"start after the end's date", false, "2025-06-10 11:00", "2025-06-12 09:00", std::nullopt,
       "2025-06-12 11:00"},
      {"all-day end before start", true, "2025-06-10", "2025-06-12", std::nullopt, "2025-06-12"},
      {"end stays when later", false, "2025-06-20 11:00", "2025-06-12 09:00", std::nullopt, "2025-06-20 11:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExternalEventForm form;
    form.all_day = c.all_day;
    form.start_text = "2025-06-01 09:00";
    form.end_text = c.end;
    apply_picked_date_time(form, true, c.picked, c.day);
    EXPECT_EQ(form.start_text, c.picked);
    EXPECT_EQ(form.end_text, c.want_end);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor
