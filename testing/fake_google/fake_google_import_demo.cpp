/*
 * Builds a small calendar of import cases around one weekly series and stores it in the demo
 * account. Times are kept as Berlin wall-clock values and converted just when written out, because
 * the JSON needs the same moment in several spellings. The days are counted from one Monday
 * derived from the seed day, so the records keep their distances whatever day is given.
 */
#include "testing/fake_google/fake_google_demo.h"

#include <chrono>

#include <date/date.h>
#include <date/tz.h>

namespace tavik::testing {
namespace {

constexpr const char* kZone = "Europe/Berlin";

// A Berlin wall-clock time as Google writes it: with its offset, and in UTC
// for the ids and recurrence dates that need one.
struct BerlinTime {
  date::local_seconds local;

  std::string with_offset() const {
    // Without a choice, make_zoned throws for a wall-clock time that occurs twice or not at all;
    // earliest takes the first of two, or the moment of the clock change.
    const auto zoned = date::make_zoned(kZone, local, date::choose::earliest);
    return date::format("%FT%T%Ez", zoned);
  }
  std::string utc_compact() const {
    const auto zoned = date::make_zoned(kZone, local, date::choose::earliest);
    return date::format("%Y%m%dT%H%M%SZ", date::floor<std::chrono::seconds>(zoned.get_sys_time()));
  }
  std::string local_compact() const { return date::format("%Y%m%dT%H%M%S", local); }
};

BerlinTime at(date::local_days day, int hour, int minute = 0) {
  return {date::local_seconds(day) + std::chrono::hours(hour) + std::chrono::minutes(minute)};
}

std::string day_text(date::local_days day) { return date::format("%F", day); }

}  // namespace

void seed_google_import_demo(FakeGoogle& google) {
  // The Monday 2026-01-05, kept for the tests that name these records.
  seed_google_import_demo(google, date::sys_days(date::year{2026} / 1 / 5).time_since_epoch().count() + 7);
}

void seed_google_import_demo(FakeGoogle& google, std::int64_t day) {
  // The series starts on the Monday of the week before `day`, so a month
  // page showing `day` shows its first weeks.
  const date::local_days today{date::days(day)};
  // Weekday differences wrap to 0 through 6, so a Sunday goes back six days to its own Monday. For
  // Thursday 2026-01-15 that is 3 days to the 12th, then 7 more to the 5th.
  const date::local_days monday = today - (date::weekday(today) - date::Monday) - date::days(7);
  const std::string calendar = "imports@group.example.com";
  google.put_calendar(kDemoGoogleAccount, R"({"id":")" + calendar +
                                              R"(","summary":"Import demo","accessRole":"owner","timeZone":"Europe/Berlin"})");
  // Adding days to local time keeps these at 18:00 when the clocks change between them; the offset
  // and the UTC ids follow from the date.
  const BerlinTime first = at(monday, 18), moved = at(monday + date::days(7), 18),
                   skipped = at(monday + date::days(14), 18), cancelled = at(monday + date::days(21), 18);
  // With the Monday 2026-01-05, the 12th is moved to 17:00, the 19th is left out by EXDATE and the
  // 26th is cancelled. An extra two-hour date falls on the 31st. The ids of the moved and
  // cancelled records carry the original slot in UTC, such as yoga_20260112T170000Z, not the new
  // time. The attendee's address differs from the account name in its capitals.
  const std::string events[] = {
      R"({"id":"yoga","summary":"Yoga","iCalUID":"yoga@example.com",)"
      R"("start":{"dateTime":")" + first.with_offset() + R"(","timeZone":"Europe/Berlin"},)"
      R"("end":{"dateTime":")" + at(monday, 19).with_offset() + R"(","timeZone":"Europe/Berlin"},)"
      R"("recurrence":["RRULE:FREQ=WEEKLY;BYDAY=MO;COUNT=20","EXDATE;TZID=Europe/Berlin:)" + skipped.local_compact() +
          R"(",)"
          R"("RDATE;TZID=Europe/Berlin:)" + at(monday + date::days(26), 10).local_compact() + R"(/PT2H"]})",
      R"({"id":"yoga_)" + moved.utc_compact() + R"(","recurringEventId":"yoga","summary":"Yoga outdoors",)"
      R"("originalStartTime":{"dateTime":")" + moved.with_offset() + R"("},)"
      R"("start":{"dateTime":")" + at(monday + date::days(7), 17).with_offset() + R"("},)"
      R"("end":{"dateTime":")" + at(monday + date::days(7), 18, 30).with_offset() + R"("}})",
      R"({"id":"yoga_)" + cancelled.utc_compact() + R"(","recurringEventId":"yoga","status":"cancelled",)"
      R"("originalStartTime":{"dateTime":")" + cancelled.with_offset() + R"("}})",
      R"({"id":"dentist","summary":"Dentist","location":"Main street 4",)"
      R"("start":{"dateTime":")" + day_text(monday + date::days(29)) + R"(T08:30:00Z"},"end":{"dateTime":")" +
          day_text(monday + date::days(29)) + R"(T09:15:00Z"},)"
      R"("attendees":[{"email":"Demo.Calendar@example.com","responseStatus":"accepted"}]})",
      // Ends before it starts: the import shows it as excluded.
      R"({"id":"broken","summary":"Backwards","start":{"date":")" + day_text(monday + date::days(36)) +
          R"("},"end":{"date":")" + day_text(monday + date::days(35)) + R"("}})",
  };
  for (const auto& event : events) google.put_event(kDemoGoogleAccount, calendar, event);
}

}  // namespace tavik::testing
