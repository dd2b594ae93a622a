/*
 * Tests how an edited form and the event it was opened from become the payload to save. Each test
 * opens the same stored event as a form, changes some fields and builds the payload for a given
 * zone. The result is either a message for the user or the new title, times and source JSON.
 * Changes to availability, reminders and repeat travel as extra members in that JSON, and an event
 * without such changes keeps its JSON text untouched.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "shell/dialogs/external_event_editor/save_payload.h"

namespace qim_app_shared::shell::dialogs::external_event_editor {
namespace {

namespace ec = external_calendars;
using namespace std::chrono;
using nlohmann::json;

ec::Date ymd(int y, unsigned m, unsigned d) { return ec::Date{year(y), month(m), day(d)}; }

// A stored timed event at 10:15:30 UTC whose JSON keeps Google's member order.
ExternalEvent opened_event() {
  ExternalEvent event;
  event.id = "external:ev";
  event.calendar_id = "external:cal";
  event.remote_id = "ev";
  event.title = "Standup";
  // The members are deliberately not in sorted order, so parsing and writing the text again would
  // show up as a difference.
  event.source_json = R"({"summary":"Standup","id":"ev","etag":"\"1\"","transparency":"opaque"})";
  // The 30 seconds cannot be expressed in the form's "YYYY-MM-DD HH:MM" texts, which lets a test
  // see whether the stored instant was kept.
  const auto at = sys_days{ymd(2025, 6, 2)} + 10h + 15min + 30s;
  event.time = ec::TimedTimes{at, at + 1h, "UTC"};
  return event;
}

ExternalCalendar google_calendar() {
  return {"external:cal", "me@example.com", "primary", "Work", "", ec::ExternalCalendarSource::Google, true};
}

ExternalEventForm opened_form() {
  return ExternalEventForm::from_event(google_calendar(), opened_event(), "UTC");
}

// The change is a plain function pointer, so the lambdas in the table cannot capture anything;
// each works on a fresh form.
struct FailCase {
  const char* name;
  void (*change)(ExternalEventForm&);
  const char* zone;
  const char* message;
};

TEST(ExternalSavePayload, RefusesTheFirstFaultOfTheFormWithItsMessage) {
  const FailCase cases[] = {
      {"blank title", [](ExternalEventForm& f) { f.title = " \t "; }, "UTC", "Enter an event title"},
      {"time in a gap",
       [](ExternalEventForm& f) {
         // Berlin's clocks jump from 02:00 to 03:00 on this day, so 02:30 never occurs while the
         // end at 04:00 does.
         f.start_text = "2025-03-30 02:30";
         f.end_text = "2025-03-30 04:00";
       },
       "Europe/Berlin", "This local time does not exist in the calendar time zone"},
      {"unreadable time", [](ExternalEventForm& f) { f.start_text = "tomorrow"; }, "UTC",
       "Time must be YYYY-MM-DD HH:MM"},
      {"end equals start", [](ExternalEventForm& f) { f.end_text = f.start_text = "2025-06-02 12:00"; }, "UTC",
       "End time must follow start time"},
      {"all-day end before start",
       [](ExternalEventForm& f) {
         f.all_day = true;
         f.start_text = "2025-03-10";
         f.end_text = "2025-03-09";
       },
       "UTC", "End date precedes start date"},
      {"all-day start not a date",
       [](ExternalEventForm& f) {
         f.all_day = true;
         f.start_text = "10.03.2025";
       },
       "UTC", "Start date must be YYYY-MM-DD"},
      {"repeated reminder",
       [](ExternalEventForm& f) {
         // The count is fine here; the equal values cause the refusal.
         f.reminders = CustomReminders{{10, 10}};
         f.reminders_edited = true;
       },
       "UTC", "Choose up to five distinct reminder times"},
      {"six reminders",
       [](ExternalEventForm& f) {
         f.reminders = CustomReminders{{1, 2, 3, 4, 5, 6}};
         f.reminders_edited = true;
       },
       "UTC", "Choose up to five distinct reminder times"},
      {"reminder beyond four weeks",
       [](ExternalEventForm& f) {
         // Four weeks are 4 * 7 * 24 * 60 = 40320 minutes, so this is one minute too many.
         f.reminders = CustomReminders{{40321}};
         f.reminders_edited = true;
       },
       "UTC", "Choose up to five distinct reminder times"},
      {"repeat of an occurrence",
       [](ExternalEventForm& f) {
         // The flag stands for an event whose repeat may not be changed; together with an edited
         // repeat it must be refused, not silently ignored.
         f.repeat_editable = false;
         f.repeat_frequency = RepeatFrequency::Daily;
         f.repeat_edited = true;
       },
       "UTC", "This recurrence cannot be changed here"},
      {"repeat end before the first day",
       [](ExternalEventForm& f) {
         f.repeat_frequency = RepeatFrequency::Daily;
         // One day before the event's start on 2 June. A repeat end on the start day itself is
         // accepted, as a later test shows.
         f.repeat_until = ymd(2025, 6, 1);
         f.repeat_edited = true;
       },
       "UTC", "Repeat end precedes event start"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto form = opened_form();
    c.change(form);
    // The event is built anew for each case, so no case can affect the next.
    const auto payload = build_save_payload(form, opened_event(), c.zone);
    ASSERT_FALSE(payload);
    EXPECT_EQ(payload.error().message, c.message);
  }
}

TEST(ExternalSavePayload, KeepsWhatTheUserDidNotTouch) {
  auto form = opened_form();
  // The title loses its outer spaces, while the location is passed on exactly as typed.
  form.title = "  Daily standup ";
  form.location = " Room 4 ";
  const auto payload = build_save_payload(form, opened_event(), "UTC");
  ASSERT_TRUE(payload) << payload.error().message;
  EXPECT_EQ(payload->source_json, opened_event().source_json) << "byte for byte";
  EXPECT_EQ(payload->title, "Daily standup");
  EXPECT_EQ(payload->location, " Room 4 ");
  const auto& times = std::get<ec::TimedTimes>(payload->time);
  const auto opened = opened_event();
  const auto& stored = std::get<ec::TimedTimes>(opened.time);
  // Reading the form's text back would give 10:15:00, so the stored 10:15:30 has to come from the
  // opened event.
  EXPECT_EQ(times.start_utc, stored.start_utc) << "an untouched start keeps its seconds";
  EXPECT_EQ(times.end_utc, stored.end_utc);
}

TEST(ExternalSavePayload, WritesSortedMarkersForWhatChanged) {
  auto form = opened_form();
  form.free = true;
  form.availability_edited = true;
  // The order is the user's: the marker must list 30 before 10, unsorted.
  form.reminders = CustomReminders{{30, 10}};
  form.reminders_edited = true;
  form.repeat_frequency = RepeatFrequency::Weekly;
  // Set past the limit on the form directly, so the payload has to bring it down to 999 itself.
  form.repeat_interval = 1000;
  form.repeat_until = ymd(2025, 6, 2);
  form.repeat_edited = true;
  form.start_text = "2025-06-02";  // a bare date starts at 09:00
  form.end_text = "2025-06-02";    // and ends at 10:00
  // The form was opened in UTC but is saved for Berlin; the texts are read in the zone given here,
  // which also becomes the event's source zone.
  const auto payload = build_save_payload(form, opened_event(), "Europe/Berlin");
  ASSERT_TRUE(payload) << payload.error().message;
  const json document = json::parse(payload->source_json);
  EXPECT_EQ(document["tavik_availability_override"], "free");
  EXPECT_EQ(document["tavik_reminder_override"].dump(), R"({"minutes":[30,10],"mode":"popup"})");
  EXPECT_EQ(document["tavik_recurrence_override"].dump(),
            R"({"frequency":"WEEKLY","interval":999,"until":"2025-06-02"})");
  EXPECT_EQ(payload->source_json, document.dump()) << "members sorted, compact";
  // The stored text had "id" before "etag"; writing a marker reorders the members by name.
  EXPECT_LT(payload->source_json.find("\"etag\""), payload->source_json.find("\"id\""));
  const auto& times = std::get<ec::TimedTimes>(payload->time);
  // Berlin is at UTC+2 in June, so 09:00 and 10:00 local are 07:00 and 08:00 UTC.
  EXPECT_EQ(times.start_utc, sys_days{ymd(2025, 6, 2)} + 7h);
  EXPECT_EQ(times.end_utc, sys_days{ymd(2025, 6, 2)} + 8h);
  EXPECT_EQ(times.source_time_zone, "Europe/Berlin");
}

TEST(ExternalSavePayload, ARepeatedLocalHourTakesItsFirstInstant) {
  auto form = opened_form();
  // Berlin's clocks go back from 03:00 to 02:00 on this day, so 02:30 comes twice: at 00:30 UTC in
  // summer time and at 01:30 UTC after it. The earlier one is taken.
  form.start_text = "2025-10-26 02:30";
  form.end_text = "2025-10-26 04:00";
  const auto payload = build_save_payload(form, opened_event(), "Europe/Berlin");
  ASSERT_TRUE(payload) << payload.error().message;
  EXPECT_EQ(std::get<ec::TimedTimes>(payload->time).start_utc, sys_days{ymd(2025, 10, 26)} + 30min);
}

TEST(ExternalSavePayload, AnAllDayEventEndsTheDayAfterItsLastDay) {
  auto form = opened_form();
  form.all_day = true;
  // The time part is ignored for an all-day event; only the date counts.
  form.start_text = "2025-03-10 09:00";
  form.end_text = "2025-03-10";
  const auto payload = build_save_payload(form, opened_event(), "UTC");
  ASSERT_TRUE(payload) << payload.error().message;
  // The stored end is exclusive, so one day, 10 March, runs from the 10th to the 11th.
  const ec::ExternalEventTimes want = ec::AllDayTimes{ymd(2025, 3, 10), ymd(2025, 3, 11)};
  EXPECT_EQ(payload->time, want);
}

}  // namespace
}  // namespace qim_app_shared::shell::dialogs::external_event_editor
