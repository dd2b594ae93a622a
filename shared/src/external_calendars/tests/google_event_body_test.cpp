/*
 * Builds events from a title, times and a source JSON text, and checks the request body that
 * build_google_event_body makes of them. The members named tavik_..._override in the source are
 * the user's changes to repeat, availability and reminders; they become Google's recurrence,
 * transparency and reminders. Markers that cannot be understood are either ignored or refused with
 * a sentence of their own, and the two tables below fix which is which.
 */
#include <gtest/gtest.h>

#include "external_calendars/event_payload/google_event_body.h"

namespace qim_app_shared::external_calendars::event_payload {
namespace {

using nlohmann::json;
using namespace std::chrono;

// A timed event runs from 09:30 to 10:00 UTC on 1 March 2025. The all-day one covers that day
// alone, since its end date, 2 March, is exclusive.
ExternalEvent event_with(bool timed, std::string source_json, std::string zone = "") {
  ExternalEvent event;
  event.title = "Standup";
  event.source_json = std::move(source_json);
  if (timed) {
    const UtcTime start = sys_days{2025y / 3 / 1} + 9h + 30min;
    event.time = TimedTimes{start, start + 30min, std::move(zone)};
  } else {
    event.time = AllDayTimes{2025y / 3 / 1, 2025y / 3 / 2};
  }
  return event;
}

// Takes bare members without braces, so that a case can leave one out or give it a wrong type.
std::string rule(const std::string& members) { return R"({"tavik_recurrence_override":{)" + members + "}}"; }
std::string popup(const std::string& minutes) {
  return R"({"tavik_reminder_override":{"mode":"popup","minutes":)" + minutes + "}}";
}

TEST(GoogleEventBody, MarkersBecomeRepeatFreeBusyAndReminderMembers) {
  struct Case {
    const char* name;
    bool timed;
    std::string source;
    std::string zone;
    const char* pointer;  // where the body is looked at
    const char* want;     // the JSON there; nullptr: absent
  };
  // A series as Google stored it, with no change by the user. Its zone has to be sent again
  // because the event repeats.
  const std::string berlin_series = R"({"recurrence":["RRULE:FREQ=DAILY"],"start":{"timeZone":"Europe/Berlin"}})";
  // The end day counts in full. In Berlin's winter, 23:59:59 on 1 March is 22:59:59 UTC, while an
  // all-day rule writes the bare date. A new rule replaces lines that start with "RRULE:" in
  // capitals and goes first; "rrule:x" and even the 7 stay. Marker words are compared by case:
  // "FREE" counts as busy and "POPUP" is ignored. The extra brace makes the source unreadable, so
  // its rule is dropped without an error, although it lacks an interval.
  const Case cases[] = {
      {"all-day weekly until", false, rule(R"("frequency":"WEEKLY","interval":2,"until":"2025-03-01")"), "",
       "/recurrence", R"(["RRULE:FREQ=WEEKLY;INTERVAL=2;UNTIL=20250301"])"},
      {"timed daily until, Berlin winter", true, rule(R"("frequency":"DAILY","interval":1,"until":"2025-03-01")"),
       "Europe/Berlin", "/recurrence/0", R"("RRULE:FREQ=DAILY;INTERVAL=1;UNTIL=20250301T225959Z")"},
      {"timed rule writes the zone", true, rule(R"("frequency":"DAILY","interval":1,"until":"2025-03-01")"),
       "Europe/Berlin", "/end/timeZone", R"("Europe/Berlin")"},
      {"series zone without markers", true, berlin_series, "", "/start/timeZone", R"("Europe/Berlin")"},
      {"empty recurrence adds no zone", true, R"({"recurrence":[],"start":{"timeZone":"Europe/Berlin"}})", "",
       "/start/timeZone", nullptr},
      {"earlier rules replaced, other lines kept", false,
       R"({"recurrence":["RRULE:FREQ=DAILY","EXDATE;TZID=Europe/Berlin:20250210T090000","rrule:x",7],)"
       R"("tavik_recurrence_override":{"frequency":"WEEKLY","interval":1}})",
       "", "/recurrence", R"(["RRULE:FREQ=WEEKLY;INTERVAL=1","EXDATE;TZID=Europe/Berlin:20250210T090000","rrule:x",7])"},
      {"NEVER ignores the interval", false, rule(R"("frequency":"NEVER","interval":0)"), "", "/recurrence", "[]"},
      {"interval 999", false, rule(R"("frequency":"YEARLY","interval":999)"), "", "/recurrence/0",
       R"("RRULE:FREQ=YEARLY;INTERVAL=999")"},
      {"until as a number is no end", false, rule(R"("frequency":"DAILY","interval":3,"until":20250301)"), "",
       "/recurrence/0", R"("RRULE:FREQ=DAILY;INTERVAL=3")"},
      {"timed rule without end and without zone", true, rule(R"("frequency":"DAILY","interval":1)"), "",
       "/start/timeZone", R"("")"},
      {"free", false, R"({"tavik_availability_override":"free"})", "", "/transparency", R"("transparent")"},
      {"FREE is busy", false, R"({"tavik_availability_override":"FREE"})", "", "/transparency", R"("opaque")"},
      {"a number is no marker", false, R"({"tavik_availability_override":1})", "", "/transparency", nullptr},
      {"no reminders", false, R"({"tavik_reminder_override":{"mode":"none"}})", "", "/reminders",
       R"({"overrides":[],"useDefault":false})"},
      {"default reminders", false, R"({"tavik_reminder_override":{"mode":"default"}})", "", "/reminders",
       R"({"useDefault":true})"},
      {"repeated minutes kept", false, popup("[10,10]"), "", "/reminders/overrides",
       R"([{"method":"popup","minutes":10},{"method":"popup","minutes":10}])"},
      {"bounds accepted", false, popup("[0,40320]"), "", "/reminders/overrides/1/minutes", "40320"},
      {"POPUP is no mode", false, R"({"tavik_reminder_override":{"mode":"POPUP","minutes":[5]}})", "", "/reminders",
       nullptr},
      {"not JSON: plain body", false, rule(R"("frequency":"WEEKLY")") + "}", "", "/recurrence", nullptr},
      {"plain timed start", true, "{}", "", "/start", R"({"dateTime":"2025-03-01T09:30:00+00:00"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto body = build_google_event_body(event_with(c.timed, c.source, c.zone));
    ASSERT_TRUE(body) << body.error().message;
    const json::json_pointer at(c.pointer);
    // Absence is checked apart from null or empty values, because a member that is not sent says
    // nothing about that field.
    if (!c.want) {
      EXPECT_FALSE(body->contains(at)) << body->dump();
    } else {
      ASSERT_TRUE(body->contains(at)) << body->dump();
      EXPECT_EQ(body->at(at), json::parse(c.want));
    }
  }
}

// A source that is not JSON still gives a full body. The members come in name order because
// nlohmann::json sorts its keys, which lets the whole text be compared. An empty description and
// location are sent as empty strings.
TEST(GoogleEventBody, APlainEventSendsItsFieldsInNameOrder) {
  auto body = build_google_event_body(event_with(true, "not json"));
  ASSERT_TRUE(body);
  EXPECT_EQ(body->dump(),
            R"({"description":"","end":{"dateTime":"2025-03-01T10:00:00+00:00"},"location":"",)"
            R"("start":{"dateTime":"2025-03-01T09:30:00+00:00"},"summary":"Standup"})");
}

// Here the marker is present but its content is wrong, so the event is refused instead of being
// sent without the repeat or reminder the user chose.
TEST(GoogleEventBody, InvalidRepeatAndReminderDataIsRefusedWithItsSentence) {
  struct Case {
    bool timed;
    std::string source;
    std::string zone;
    const char* error;
  };
  // An interval must be a whole number from 1 to 999: 2.0 and "2" are refused by their type.
  // Without a valid zone the end of a timed rule cannot be turned into UTC, yet an all-day rule
  // needs none. A reminder list has one to five entries, each a whole number from 0 to 40320
  // minutes, which is 28 days; 40321 is one too many.
  const Case cases[] = {
      {false, rule(R"("interval":1)"), "", "Repeat frequency is missing"},
      {false, rule(R"("frequency":"weekly","interval":1)"), "", "Repeat frequency is invalid"},
      {false, rule(R"("frequency":"WEEKLY","interval":0)"), "", "Repeat interval is invalid"},
      {false, rule(R"("frequency":"WEEKLY","interval":1000)"), "", "Repeat interval is invalid"},
      {false, rule(R"("frequency":"WEEKLY","interval":-1)"), "", "Repeat interval is invalid"},
      {false, rule(R"("frequency":"WEEKLY","interval":2.0)"), "", "Repeat interval is invalid"},
      {false, rule(R"("frequency":"WEEKLY","interval":"2")"), "", "Repeat interval is invalid"},
      {false, rule(R"("frequency":"WEEKLY","interval":2,"until":"2025-02-30")"), "", "Repeat end date is invalid"},
      {true, rule(R"("frequency":"DAILY","interval":1,"until":"2025-03-01")"), "", "Repeat time zone is invalid"},
      {true, rule(R"("frequency":"DAILY","interval":1,"until":"2025-03-01")"), "Mars/Olympus",
       "Repeat time zone is invalid"},
      // Samoa skipped the whole of 30 December 2011.
      {true, rule(R"("frequency":"DAILY","interval":1,"until":"2011-12-30")"), "Pacific/Apia",
       "Repeat end time does not exist"},
      {false, popup("[]"), "", "Google reminder list is invalid"},
      {false, popup("[1,2,3,4,5,6]"), "", "Google reminder list is invalid"},
      {false, R"({"tavik_reminder_override":{"mode":"popup"}})", "", "Google reminder list is invalid"},
      {false, popup("[40321]"), "", "Google reminder time is invalid"},
      {false, popup("[-5]"), "", "Google reminder time is invalid"},
      {false, popup("[10.5]"), "", "Google reminder time is invalid"},
      {false, popup(R"(["10"])"), "", "Google reminder time is invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source + " " + c.zone);
    auto body = build_google_event_body(event_with(c.timed, c.source, c.zone));
    ASSERT_FALSE(body) << body->dump();
    EXPECT_EQ(body.error().message, c.error);
  }
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::event_payload
