/*
 * Checks how items of a Google events listing become import records: series masters, single
 * events, changed and cancelled occurrences, and extra dates that carry their own length. Most
 * tests pass JSON text through the read helper, with Europe/Berlin as the calendar's zone, and
 * compare records by position or the error text. The last one also calls the reader for a single
 * time bound directly, at the far ends of the calendar.
 */
#include "calendar_import/google_import_source.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "calendar_import/import_error.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;

NamedZone zone(const char* name) { return NamedZone{core::civil_time::find_zone(name), name}; }

std::vector<json> items(const char* text) {
  std::vector<json> out;
  for (auto& item : json::parse(text)) out.push_back(item);
  return out;
}

// The zone given here applies where an item names none, so times without an offset in these tests
// are Berlin wall clock.
qim::Result<std::vector<ImportSourceEvent>> read(const char* text) {
  return read_google_import_source(items(text), zone("Europe/Berlin"));
}

// The changed occurrence x1 stands before its master m on purpose: the reader has to find a master
// wherever it is listed. The two EXDATEs name the slots of x1 and x2, and the two RDATE periods
// differ in length from the series.
const char* kSeries = R"([
  {"id":"x1","recurringEventId":"m","status":"confirmed","originalStartTime":{"dateTime":"2024-01-10T09:00:00Z"},
   "start":{"dateTime":"2024-01-10T12:00:00+01:00"},"end":{"dateTime":"2024-01-10T13:00:00+01:00"},"summary":"Moved"},
  {"id":"m","summary":"Standup","iCalUID":"uid-m","eventType":"default",
   "start":{"dateTime":"2024-01-01T10:00:00+01:00","timeZone":"Europe/Berlin"},
   "end":{"dateTime":"2024-01-01T11:30:00","timeZone":"America/New_York"},
   "recurrence":["RRULE:FREQ=DAILY","EXDATE:20240110T090000Z","EXDATE:20240111T090000Z",
                 "RDATE:20240120T150000/PT1H","RDATE:20240121T150000/PT2H"],
   "attendees":[{"email":"a@x","responseStatus":"accepted"}]},
  {"id":"x2","recurringEventId":"m","status":"cancelled","originalStartTime":{"dateTime":"2024-01-11T10:00:00+01:00"}},
  {"id":"x3","recurringEventId":"m","originalStartTime":{"dateTime":"2024-01-21T15:00:00+01:00"},
   "start":{"dateTime":"2024-01-21T15:00:00+01:00"},"end":{"dateTime":"2024-01-21T18:00:00+01:00"}},
  {"id":"s","summary":"","status":"","start":{"dateTime":"2024-02-01T10:00:00"},"end":{"date":"2024-02-02"}}
])";

TEST(GoogleImportSource, ReadsSeriesExceptionsAndPeriods) {
  auto got = read(kSeries);
  ASSERT_TRUE(got) << import_error_text(got.error());
  // Five items give six records: the master m, the single s, the exceptions x1, x2 and x3, then
  // one more exception made from the RDATE period of the 20th. The positions below rely on that
  // order.
  ASSERT_EQ(got->size(), 6u);
  const auto& master = (*got)[0];
  EXPECT_EQ(master.kind, ImportSourceKind::Master);
  // The end is read in the start's zone, whatever its own zone says.
  EXPECT_EQ(master.end, ImportSourceTime(LocalTime{"2024-01-01T11:30:00", "Europe/Berlin"}));
  // Both exception slots are gone from the master's EXDATEs.
  EXPECT_TRUE(master.exdates.empty());
  // The master keeps only the starts of the periods; a length that differs from the series needs a
  // record of its own.
  EXPECT_EQ(master.rdates, (std::vector<std::string>{"2024-01-20T15:00:00", "2024-01-21T15:00:00"}));

  const auto& single = (*got)[1];
  // An empty summary and an empty status get the same defaults as absent ones.
  EXPECT_EQ(single.title, "Untitled event");
  EXPECT_EQ(single.status, "confirmed");
  EXPECT_EQ(single.start, ImportSourceTime(LocalTime{"2024-02-01T10:00:00", "Europe/Berlin"}));

  const auto& moved = (*got)[2];
  EXPECT_EQ(moved.kind, ImportSourceKind::Exception);
  // The original start names the slot in the master's wall clock, so 09:00Z becomes 10:00, while
  // the new start of x1 stays an instant.
  EXPECT_EQ(moved.recurrence_original_local, "2024-01-10T10:00:00");
  EXPECT_EQ(moved.title, "Moved");
  // x1 has no iCalUID and takes its master's. Attendees are not taken over for a changed
  // occurrence, as the next check shows.
  EXPECT_EQ(moved.source_uid, "uid-m");
  EXPECT_TRUE(moved.attendees.empty());
  // 12:00 at +01:00 is 11:00Z on 10 January 2024.
  EXPECT_EQ(std::get<InstantTime>(moved.start).epoch_ms, 1704884400000);

  const auto& deleted = (*got)[3];
  EXPECT_EQ(deleted.status, "cancelled");
  // A cancelled item carries little more than its slot, so title and attendees come from the
  // master.
  EXPECT_EQ(deleted.title, "Standup");
  EXPECT_EQ(deleted.attendees.size(), 1u);
  EXPECT_EQ(deleted.start, ImportSourceTime(LocalTime{"2024-01-11T10:00:00", "Europe/Berlin"}));
  // The end is the original start plus the master's length: 10:00 to 11:30 is 90 minutes, so 10:00
  // on the 11th ends at 11:30.
  EXPECT_EQ(deleted.end, ImportSourceTime(LocalTime{"2024-01-11T11:30:00", "Europe/Berlin"}));

  // The period of the 21st is covered by x3; only the 20th's remains.
  const auto& period = (*got)[5];
  EXPECT_EQ(period.recurrence_original_local, "2024-01-20T15:00:00");
  // PT1H from 15:00 ends at 16:00, not after the 90 minutes of the series.
  EXPECT_EQ(period.end, ImportSourceTime(LocalTime{"2024-01-20T16:00:00", "Europe/Berlin"}));
}

// All-day ends are exclusive dates, so the trip from 1 to 3 May lasts two days, and the cancelled
// occurrence of 1 May 2025 ends on the 3rd.
TEST(GoogleImportSource, CancelledAllDaySeriesOccurrenceKeepsTheLength) {
  auto got = read(R"([
    {"id":"b","summary":"Trip","start":{"date":"2024-05-01"},"end":{"date":"2024-05-03"},
     "recurrence":["RRULE:FREQ=YEARLY"]},
    {"id":"b1","recurringEventId":"b","status":"cancelled","originalStartTime":{"date":"2025-05-01"}}])");
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)[1].start, ImportSourceTime(DateOnly{"2025-05-01"}));
  EXPECT_EQ((*got)[1].end, ImportSourceTime(DateOnly{"2025-05-03"}));
}

// A cancelled id without a series removes the live item with the same id and the occurrence
// pointing to it; g1 does not fail as an override of an unknown series would.
TEST(GoogleImportSource, DeletedSeriesAndEventsLeaveNoRecords) {
  auto got = read(R"([
    {"id":"gone","status":"cancelled"},
    {"id":"gone","start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"}},
    {"id":"g1","recurringEventId":"gone","originalStartTime":{"date":"2024-01-01"}},
    {"status":"cancelled"},
    {"start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"}}])");
  ASSERT_TRUE(got);
  // Only the id-less event stays, for the review to show as excluded.
  ASSERT_EQ(got->size(), 1u);
  EXPECT_EQ((*got)[0].source_id, "");
}

struct FailCase {
  const char* items;
  const char* error;
};

// One unusable item fails the read even when others are fine, so no partial list reaches the
// import.
TEST(GoogleImportSource, FailsTheWholeReadWithOneText) {
  // The less obvious cases: a dateTime must have seconds; a cancelled occurrence needs a master
  // whose start and end are of the same kind, or no length can be taken; and the slot of an
  // all-day series must be a plain date, so the time after it is trailing input.
  const FailCase cases[] = {
      {R"([5])", "Google event has no time bounds"},
      {R"([{"id":"a","start":{"date":"2024-01-01"}}])", "Google event has no time bounds"},
      {R"([{"id":"a","start":{"date":"2024-02-30"},"end":{"date":"2024-03-01"}}])",
       "Invalid Google all-day date: input is out of range"},
      {R"([{"id":"a","start":{"dateTime":"2024-01-01T10:00","timeZone":"Europe/Berlin"},"end":{"date":"2024-01-02"}}])",
       "premature end of input"},
      {R"([{"id":"a","start":{"date":"2024-01-01","timeZone":"Mars/Base"},"end":{"date":"2024-01-02"}}])",
       "Google recurrence timezone is unsupported"},
      {R"([{"id":"x","recurringEventId":"nope","originalStartTime":{"date":"2024-01-01"}}])",
       "Missing Google series nope"},
      {R"([{"id":"s","start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"}},
           {"id":"x","recurringEventId":"s","originalStartTime":{"date":"2024-01-01"}}])",
       "Google override does not reference a recurrence master"},
      {R"([{"id":"m","start":{"dateTime":"2024-01-01T10:00:00Z"},"end":{"date":"2024-01-02"},"recurrence":["RRULE:FREQ=DAILY"]},
           {"id":"x","recurringEventId":"m","status":"cancelled","originalStartTime":{"dateTime":"2024-01-02T10:00:00Z"}}])",
       "Cancelled occurrence has no valid master bounds"},
      {R"([{"id":"m","start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"},"recurrence":["RRULE:FREQ=DAILY"]},
           {"id":"x","recurringEventId":"m","status":"cancelled","originalStartTime":{"dateTime":"2024-01-02T10:00:00Z"}}])",
       "trailing input"},
      {R"([{"id":"a","start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"},"attendeesOmitted":true}])",
       "Google omitted attendees from an import source event"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.items);
    auto got = read(c.items);
    ASSERT_FALSE(got);
    EXPECT_EQ(import_error_text(got.error()), c.error);
  }
}

// Both items named m are kept, the first as a single event. Had x attached to that one, the read
// would fail, because an override must refer to a recurrence master.
TEST(GoogleImportSource, ExceptionsAttachToTheLaterOfTwoEqualIds) {
  auto got = read(R"([
    {"id":"m","start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"}},
    {"id":"m","start":{"date":"2024-01-01"},"end":{"date":"2024-01-02"},"recurrence":["RRULE:FREQ=DAILY"]},
    {"id":"x","recurringEventId":"m","originalStartTime":{"date":"2024-01-03"},
     "start":{"date":"2024-01-04"},"end":{"date":"2024-01-05"}}])");
  ASSERT_TRUE(got) << got.error().message;
  EXPECT_EQ(got->size(), 3u);
  EXPECT_EQ((*got)[0].kind, ImportSourceKind::Single);
  // The slot is the original date, the 3rd, not the 4th to which the occurrence was moved.
  EXPECT_EQ((*got)[2].recurrence_original_local, "2024-01-03");
}

}  // namespace
}  // namespace qim_app_shared::calendar_import

namespace qim_app_shared::calendar_import {
namespace {

TEST(GoogleImportSource, FarDatesReadInMillisecondsAndOddNumbersAreRefused) {
  // Timed bounds keep milliseconds since 1970 (or the wall clock of the
  // event's zone), which hold every year from 0000 to 9999.
  struct Case {
    // The expected utc value goes with a last argument of false, local with true.
    const char* time;
    ImportSourceTime utc;
    ImportSourceTime local;
  };
  // In year 1 Berlin has its local mean time, 53 minutes 28 seconds ahead of UTC. The end of 9999
  // loses digits below a millisecond, and one hour later in Berlin it is already year 10000,
  // written with a plus sign and five digits. Plain dates come out the same both ways.
  const Case cases[] = {
      {R"({"dateTime":"0001-01-01T00:00:00Z"})", InstantTime{-62135596800000},
       LocalTime{"0001-01-01T00:53:28", "Europe/Berlin"}},
      {R"({"dateTime":"9999-12-31T23:59:59.999999999Z"})", InstantTime{253402300799999},
       LocalTime{"+10000-01-01T00:59:59", "Europe/Berlin"}},
      {R"({"dateTime":"4048-01-01T00:00:00+00:00"})", InstantTime{65575353600000},
       LocalTime{"4048-01-01T01:00:00", "Europe/Berlin"}},
      {R"({"date":"0001-01-01"})", DateOnly{"0001-01-01"}, DateOnly{"0001-01-01"}},
      {R"({"date":"9999-12-31"})", DateOnly{"9999-12-31"}, DateOnly{"9999-12-31"}},
  };
  const NamedZone berlin = zone("Europe/Berlin");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.time);
    auto utc = read_google_event_time(json::parse(c.time), berlin, false);
    ASSERT_TRUE(utc) << import_error_text(utc.error());
    EXPECT_EQ(*utc, c.utc);
    auto local = read_google_event_time(json::parse(c.time), berlin, true);
    ASSERT_TRUE(local) << import_error_text(local.error());
    EXPECT_EQ(*local, c.local);
  }
  // A number where text belongs counts as a missing bound, whatever its size; text that is no time
  // gets the parser's own message. Year 0000 is a leap year, but 30 February is out of range even
  // there.
  const FailCase refused[] = {
      {R"([{"id":"a","start":{"dateTime":-0},"end":{"dateTime":9223372036854775807}}])",
       "Google event has no time bounds"},
      {R"([{"id":"a","start":{"date":-9223372036854775808},"end":{"date":"2024-01-02"}}])",
       "Google event has no time bounds"},
      {R"([{"id":"a","start":{"dateTime":"NaN"},"end":{"dateTime":"NaN"}}])", "input contains invalid characters"},
      {R"([{"id":"a","start":{"date":"0000-02-30"},"end":{"date":"0000-03-01"}}])",
       "Invalid Google all-day date: input is out of range"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.items);
    auto got = read(c.items);
    ASSERT_FALSE(got);
    EXPECT_EQ(import_error_text(got.error()), c.error);
  }
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
