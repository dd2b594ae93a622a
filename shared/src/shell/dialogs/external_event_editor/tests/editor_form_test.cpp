/*
 * Checks how a stored or new event is turned into the editor's form, without a window, a server or
 * a store. Small builders make a calendar and an event around a piece of Google's JSON, from_event
 * fills the form, and tables compare the result field by field. The common thread is what the form
 * does with data it cannot show: it marks a repeat rule as custom and reminders as preserved
 * instead of showing an approximation that a save could write back.
 */
#include <gtest/gtest.h>

#include "shell/dialogs/external_event_editor/editor_form.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {
namespace {

namespace ec = external_calendars;
using namespace std::chrono;

ec::Date ymd(int y, unsigned m, unsigned d) { return ec::Date{year(y), month(m), day(d)}; }

ExternalCalendar calendar(ec::ExternalCalendarSource source = ec::ExternalCalendarSource::Google) {
  return {"external:cal", "me@example.com", "primary", "Work", "#3366cc", source, true};
}

// The event runs from 07:30 to 08:00 UTC on 2 June 2025. The JSON does not have to agree with
// these times, since a test passes only the keys it is about. An empty id makes it a new event.
ExternalEvent timed_event(std::string source_json, std::string id = "external:ev") {
  ExternalEvent event;
  event.id = std::move(id);
  event.calendar_id = "external:cal";
  event.remote_id = "ev";
  event.title = "Standup";
  event.source_json = std::move(source_json);
  event.time = ec::TimedTimes{sys_days{ymd(2025, 6, 2)} + 7h + 30min, sys_days{ymd(2025, 6, 2)} + 8h, "UTC"};
  return event;
}

// In the rows with custom set, the other fields hold their defaults: no frequency, interval 1 and
// no end date.
struct RepeatCase {
  const char* name;
  const char* source;
  RepeatFrequency frequency;
  std::uint32_t interval;
  std::optional<ec::Date> until;
  bool custom;
};

TEST(ExternalEventFormFill, ReadsTheRepeatRuleItCanShowAndKeepsEveryOtherAsCustom) {
  // A rule is shown only if each part of it is understood: COUNT, a repeated FREQ, lower case or a
  // trailing semicolon makes the whole rule custom, and so do the intervals 0, -2 and 1000, while
  // "+3" is read as 3. An empty recurrence list is no rule at all, so it is not custom. The rows
  // for the years 1 and 9999 sit at the ends of the calendar, where a shift between zones or the
  // leap second 60 could leave the valid years.
  const RepeatCase cases[] = {
      {"weekly every two weeks until a date", R"({"recurrence":["RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20250901"]})",
       RepeatFrequency::Weekly, 2, ymd(2025, 9, 1), false},
      {"plus sign interval", R"({"recurrence":["RRULE:FREQ=DAILY;INTERVAL=+3"]})", RepeatFrequency::Daily, 3,
       std::nullopt, false},
      {"count", R"({"recurrence":["RRULE:FREQ=DAILY;COUNT=5"]})", RepeatFrequency::None, 1, std::nullopt, true},
      {"lower case name", R"({"recurrence":["RRULE:freq=DAILY"]})", RepeatFrequency::None, 1, std::nullopt, true},
      {"lower case value", R"({"recurrence":["RRULE:FREQ=daily"]})", RepeatFrequency::None, 1, std::nullopt, true},
      {"interval zero", R"({"recurrence":["RRULE:FREQ=DAILY;INTERVAL=0"]})", RepeatFrequency::None, 1, std::nullopt,
       true},
      {"interval 1000", R"({"recurrence":["RRULE:FREQ=DAILY;INTERVAL=1000"]})", RepeatFrequency::None, 1,
       std::nullopt, true},
      {"negative interval", R"({"recurrence":["RRULE:FREQ=DAILY;INTERVAL=-2"]})", RepeatFrequency::None, 1,
       std::nullopt, true},
      {"no FREQ", R"({"recurrence":["RRULE:INTERVAL=2"]})", RepeatFrequency::None, 1, std::nullopt, true},
      {"FREQ twice", R"({"recurrence":["RRULE:FREQ=DAILY;FREQ=WEEKLY"]})", RepeatFrequency::None, 1, std::nullopt,
       true},
      {"trailing semicolon", R"({"recurrence":["RRULE:FREQ=DAILY;"]})", RepeatFrequency::None, 1, std::nullopt, true},
      {"rule and EXDATE", R"({"recurrence":["RRULE:FREQ=DAILY","EXDATE:20250603T073000Z"]})", RepeatFrequency::None,
       1, std::nullopt, true},
      {"empty recurrence", R"({"recurrence":[]})", RepeatFrequency::None, 1, std::nullopt, false},
      {"UTC until in the start zone",
       R"({"start":{"timeZone":"America/New_York"},"recurrence":["RRULE:FREQ=DAILY;UNTIL=20260101T043000Z"]})",
       RepeatFrequency::Daily, 1, ymd(2025, 12, 31), false},
      {"UTC until in year 9999",
       R"({"start":{"timeZone":"America/New_York"},"recurrence":["RRULE:FREQ=DAILY;UNTIL=99991231T235960Z"]})",
       RepeatFrequency::Daily, 1, ymd(9999, 12, 31), false},
      {"UTC until in year 1", R"({"recurrence":["RRULE:FREQ=DAILY;UNTIL=00010101T000000Z"]})", RepeatFrequency::Daily,
       1, ymd(1, 1, 1), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The editor's zone differs on purpose from the New York zone in some rows. 04:30 UTC on 1
    // January 2026 is 23:30 on 31 December in New York but 05:30 on 1 January in Berlin, so the
    // expected 31 December proves that the event's own start zone decides.
    const auto form = ExternalEventForm::from_event(calendar(), timed_event(c.source), "Europe/Berlin");
    EXPECT_EQ(form.repeat_frequency, c.frequency);
    EXPECT_EQ(form.repeat_interval, c.interval);
    EXPECT_EQ(form.repeat_until, c.until);
    EXPECT_EQ(form.repeat_custom, c.custom);
    // Filling the form must not count as an edit of the rule by the user.
    EXPECT_FALSE(form.repeat_edited);
  }
}

struct ReminderCase {
  const char* name;
  const char* source;
  std::string id;
  ec::ExternalCalendarSource source_kind;
  ReminderChoice want;
};

// Builds reminders whose minutes rise by one, so popups(5) gives 5, 6, 7, 8 and 9 and a lost or
// reordered entry would show.
std::string popups(int count, int first_minutes = 5) {
  std::string out = R"({"reminders":{"useDefault":false,"overrides":[)";
  for (int i = 0; i < count; ++i) {
    out += (i ? "," : "") + std::string(R"({"method":"popup","minutes":)") + std::to_string(first_minutes + i) + "}";
  }
  return out + "]}}";
}

TEST(ExternalEventFormFill, ShowsOnlyRemindersItCanWriteBackAndKeepsTheRest) {
  const auto google = ec::ExternalCalendarSource::Google;
  const auto device = ec::ExternalCalendarSource::Device;
  // The table keeps only pointers into these strings, so they have to be named variables that
  // outlive it.
  const std::string five = popups(5), six = popups(6), top = popups(1, 40320), beyond = popups(1, 40321);
  // Five popups and 40320 minutes, which is four weeks, are the last values shown; one more of
  // either is preserved unshown. A missing "reminders" key differs from an empty object: the empty
  // one means no reminders, while the missing one leaves a stored event's reminders untouched and
  // gives a new event the default of its kind of calendar.
  const ReminderCase cases[] = {
      {"five popups", five.c_str(), "external:ev", google, CustomReminders{{5, 6, 7, 8, 9}}},
      {"six popups", six.c_str(), "external:ev", google, PreserveReminders{}},
      {"40320 minutes", top.c_str(), "external:ev", google, CustomReminders{{40320}}},
      {"40321 minutes", beyond.c_str(), "external:ev", google, PreserveReminders{}},
      {"an email reminder", R"({"reminders":{"overrides":[{"method":"email","minutes":10}]}})", "external:ev", google,
       PreserveReminders{}},
      {"calendar default", R"({"reminders":{"useDefault":true}})", "external:ev", google, CalendarDefaultReminders{}},
      {"empty reminders object", R"({"reminders":{}})", "external:ev", google, NoReminders{}},
      {"stored event without reminders", "{}", "external:ev", google, PreserveReminders{}},
      {"new Google event", "{}", "", google, CalendarDefaultReminders{}},
      {"new device event", "{}", "", device, NoReminders{}},
      {"unreadable JSON", "{", "external:ev", google, PreserveReminders{}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto form =
        ExternalEventForm::from_event(calendar(c.source_kind), timed_event(c.source, c.id), "Europe/Berlin");
    EXPECT_EQ(form.reminders, c.want);
  }
}

TEST(ExternalEventFormFill, ShowsTimesInTheEditorZoneAndTheLastDayOfAnAllDayEvent) {
  const auto timed = ExternalEventForm::from_event(calendar(), timed_event("{}"), "Europe/Berlin");
  // Berlin is two hours ahead of UTC in June, so 07:30 UTC is shown as 09:30.
  EXPECT_EQ(timed.start_text, "2025-06-02 09:30");
  EXPECT_EQ(timed.end_text, "2025-06-02 10:00");
  EXPECT_FALSE(timed.all_day);

  auto event = timed_event(R"({"transparency":"transparent","recurringEventId":"series"})");
  // The stored end is the first day after the event, so 1 to 2 March is a single day and the form
  // shows 1 March as both start and end.
  event.time = ec::AllDayTimes{ymd(2025, 3, 1), ymd(2025, 3, 2)};
  const auto day = ExternalEventForm::from_event(calendar(), event, "Europe/Berlin");
  EXPECT_TRUE(day.all_day);
  EXPECT_EQ(day.start_text, "2025-03-01");
  EXPECT_EQ(day.end_text, "2025-03-01");
  EXPECT_TRUE(day.free);
  EXPECT_FALSE(day.repeat_editable) << "an occurrence cannot change its series' rule";
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor
