#include "testing/fake_google/fake_google_demo.h"

namespace tavik::testing {

void seed_google_import_demo(FakeGoogle& google) {
  const std::string calendar = "imports@group.example.com";
  google.put_calendar(kDemoGoogleAccount, R"({"id":")" + calendar +
                                              R"(","summary":"Import demo","accessRole":"owner","timeZone":"Europe/Berlin"})");
  const char* events[] = {
      R"({"id":"yoga","summary":"Yoga","iCalUID":"yoga@example.com",)"
      R"("start":{"dateTime":"2026-01-05T18:00:00+01:00","timeZone":"Europe/Berlin"},)"
      R"("end":{"dateTime":"2026-01-05T19:00:00+01:00","timeZone":"Europe/Berlin"},)"
      R"("recurrence":["RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=20","EXDATE;TZID=Europe/Berlin:20260119T180000",)"
      R"("RDATE;TZID=Europe/Berlin:20260131T100000/PT2H"]})",
      R"({"id":"yoga_20260112T170000Z","recurringEventId":"yoga","summary":"Yoga outdoors",)"
      R"("originalStartTime":{"dateTime":"2026-01-12T18:00:00+01:00"},)"
      R"("start":{"dateTime":"2026-01-12T17:00:00+01:00"},"end":{"dateTime":"2026-01-12T18:30:00+01:00"}})",
      R"({"id":"yoga_20260126T170000Z","recurringEventId":"yoga","status":"cancelled",)"
      R"("originalStartTime":{"dateTime":"2026-01-26T18:00:00+01:00"}})",
      R"({"id":"dentist","summary":"Dentist","location":"Main street 4",)"
      R"("start":{"dateTime":"2026-02-03T08:30:00Z"},"end":{"dateTime":"2026-02-03T09:15:00Z"},)"
      R"("attendees":[{"email":"Demo.Calendar@example.com","responseStatus":"accepted"}]})",
      // Ends before it starts: the import shows it as excluded.
      R"({"id":"broken","summary":"Backwards","start":{"date":"2026-02-10"},"end":{"date":"2026-02-09"}})",
  };
  for (const char* event : events) google.put_event(kDemoGoogleAccount, calendar, event);
}

}  // namespace tavik::testing
