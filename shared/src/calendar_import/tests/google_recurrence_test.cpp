/*
 * Tables of input and expected result drive the readers for durations, recurrence lines and
 * attendees, and the builder of period events. Recurrence lines are read one at a time into a
 * shared master event, a list of periods and a record of dates already seen, so a later line can
 * depend on an earlier one. The periods collected that way have the form that the event builder
 * takes in its own test. Failures are compared by their exact text, so rewording a message means
 * changing these tables too.
 */
#include "calendar_import/google_recurrence.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "calendar_import/import_error.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::calendar_import {
namespace {

using nlohmann::json;

// Pairs the looked-up zone with the name it was asked for, so a test can name its zone in one
// word.
NamedZone zone(const char* name) { return NamedZone{core::civil_time::find_zone(name), name}; }

// Zero seconds can mark a failure because a length of zero is itself refused, as the PT0S row
// shows, so no good row needs it.
struct DurationCase {
  const char* text;
  std::int64_t seconds;  // 0: the failure below
  const char* error;
};

TEST(PeriodDuration, ReadsComponentsAndRefusesOtherForms) {
  // Components add up, even repeated ones: PT30M30M gives 1800 + 1800 = 3600, and P1W2DT3H4M5S
  // gives 788645. The last two rows sit on both sides of the upper limit: 9223372036854775 is the
  // largest 64-bit signed value divided by 1000 and rounded down, so one second more is refused
  // although it would still fit in the return type.
  const DurationCase cases[] = {
      {"PT1M", 60, ""},
      {"P1DT", 86400, ""},
      {"PT1H30M", 5400, ""},
      {"P1W2DT3H4M5S", 604800 + 2 * 86400 + 3 * 3600 + 4 * 60 + 5, ""},
      {"PT30M30M", 3600, ""},
      {"P", 0, "Invalid recurrence period duration"},
      {"PT0S", 0, "Invalid recurrence period duration"},
      {"PT5", 0, "Invalid recurrence period duration"},
      {"P1Y", 0, "Unsupported recurrence period duration"},
      {"P1M", 0, "Unsupported recurrence period duration"},
      {"PT1h", 0, "Unsupported recurrence period duration"},
      {"P1TT", 0, "Unsupported recurrence period duration"},
      {"P1T1H", 0, "Unsupported recurrence period duration"},
      {"PT1.5H", 0, "Unsupported recurrence period duration"},
      {"PD", 0, "cannot parse integer from empty string"},
      {"PT99999999999999999999S", 0, "number too large to fit in target type"},
      {"P9223372036854775807W", 0, "Period duration overflow"},
      {"PT9223372036854775807S", 0, "Period duration overflow"},
      {"PT9223372036854775S", 9223372036854775LL, ""},
      {"PT9223372036854776S", 0, "Period duration overflow"},
  };
  for (const auto& c : cases) {
    // Names the input in a failure message, as the rows share the same checks.
    SCOPED_TRACE(c.text);
    auto got = read_period_duration(c.text);
    if (c.seconds) {
      // Stops before the dereference below, which needs a value. It also ends the whole test, so
      // rows after a failing one don't run.
      ASSERT_TRUE(got) << got.error().message;
      EXPECT_EQ(*got, c.seconds);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message, c.error);
    }
  }
}

// Rows may leave out trailing lists, which then start empty. For a row with an error that has no
// effect, since the lists aren't compared; for a good row it asserts that nothing was added.
struct LineCase {
  std::vector<json> lines;
  bool all_day;
  const char* error;  // empty: the lists below
  std::vector<std::string> rdates;
  std::vector<std::string> exdates;
  std::vector<RdatePeriod> periods;
};

TEST(RecurrenceLines, NormaliseDatedValuesIntoTheEventZone) {
  // The event zone is Europe/Berlin. A UTC value of 09:00 on 10 January becomes 10:00, and 00:30
  // in London on 31 March becomes 01:30. The hour skipped by the clock change is refused only when
  // a value must be converted from another zone: 02:30 on 10 March in New York fails, while 02:30
  // on 31 March, given in Berlin time or without a zone, is kept as written. A period adds its
  // start to the dates as well as itself to the periods, so 10:00 with PT1H30M gives the date
  // 10:00 and the period 10:00 to 11:30.
  const LineCase cases[] = {
      {{"RRULE:FREQ=WEEKLY;BYDAY=MO,WE", "RRULE:FREQ=DAILY"}, false, "Multiple RRULEs cannot be imported"},
      {{"rrule:FREQ=DAILY"}, false, "Unsupported recurrence property rrule"},
      {{"RRULE"}, false, "Invalid recurrence property"},
      {{json(5)}, false, "Invalid Google recurrence property"},
      {{"EXDATE;TZID=Europe/Berlin:20240110T100000,20240117T100000"}, false, "", {},
       {"2024-01-10T10:00:00", "2024-01-17T10:00:00"}},
      {{"EXDATE:20240110T090000Z"}, false, "", {}, {"2024-01-10T10:00:00"}},
      {{"EXDATE:20240110T090000ZZ"}, false, "", {}, {"2024-01-10T10:00:00"}},
      {{"RDATE;TZID=Europe/London:20240331T003000"}, false, "", {"2024-03-31T01:30:00"}},
      {{"RDATE;TZID=America/New_York:20240310T023000"}, false, "Recurrence date falls in a timezone gap"},
      {{"RDATE:20240331T023000"}, false, "", {"2024-03-31T02:30:00"}},
      {{"RDATE;TZID=Europe/Berlin:20240331T023000"}, false, "", {"2024-03-31T02:30:00"}},
      {{"RDATE;TZID=Mars/Base:20240101T100000"}, false, "Unsupported recurrence timezone"},
      {{"RDATE;TZID=:20240101T100000"}, false, "Unsupported recurrence timezone"},
      {{"RDATE:20240101T100000,"}, false, "premature end of input"},
      {{"EXDATE:20240101"}, false, "premature end of input"},
      {{"EXDATE;VALUE=DATE:20240101T100000"}, true, "trailing input"},
      {{"EXDATE;VALUE=DATE:20240105"}, true, "", {}, {"2024-01-05"}},
      {{"RDATE:20240101T100000,20240101T100000"}, false, "", {"2024-01-01T10:00:00"}},
      // A value repeated on a later line is dropped there; the list keeps the
      // order values first came in, and an RDATE does not hide an EXDATE.
      {{"RDATE:20240103T100000,20240101T100000", "RDATE:20240102T100000,20240103T100000,20240101T100000",
        "EXDATE:20240101T100000", "RDATE:20240104T100000,20240102T100000", "EXDATE:20240101T100000"},
       false,
       "",
       {"2024-01-03T10:00:00", "2024-01-01T10:00:00", "2024-01-02T10:00:00", "2024-01-04T10:00:00"},
       {"2024-01-01T10:00:00"}},
      {{"RDATE:20240101T100000/PT1H30M"}, false, "", {"2024-01-01T10:00:00"}, {},
       {{"2024-01-01T10:00:00", "2024-01-01T11:30:00"}}},
      {{"RDATE:20240101T100000/20240101T120000Z"}, false, "", {"2024-01-01T10:00:00"}, {},
       {{"2024-01-01T10:00:00", "2024-01-01T13:00:00"}}},
      {{"RDATE:20240101T100000/20240101T100000"}, false, "RDATE period end must follow its start"},
      {{"EXDATE:20240101T100000/PT1H"}, false, "Only timed RDATE can contain periods"},
      {{"RDATE;VALUE=DATE:20240101/P1D"}, true, "Only timed RDATE can contain periods"},
      {{"RDATE:20240101T100000/PT0S"}, false, "Invalid recurrence period duration"},
      {{"EXRULE:FREQ=DAILY;COUNT=2", "EXRULE:FREQ=DAILY;COUNT=2"}, false, ""},
  };
  for (const auto& c : cases) {
    // Only the first line is shown, so a row needs at least one.
    SCOPED_TRACE(c.lines.front().dump());
    ImportSourceEvent master;
    std::vector<RdatePeriod> periods;
    // Made anew for each row. Kept across rows, it would drop a date that an earlier row had used,
    // such as 10:00 on 1 January, which several rows share.
    SeenRecurrenceDates seen;
    qim::Result<void> result;
    for (const auto& line : c.lines) {
      result = read_recurrence_line(line, master, zone("Europe/Berlin"), c.all_day, periods, seen);
      // Stops at the first refused line, so the result checked below is that line's and isn't
      // overwritten by a later good one.
      if (!result) break;
    }
    // Tests the first character, so the empty string marks a row that must succeed.
    if (*c.error) {
      ASSERT_FALSE(result);
      EXPECT_EQ(import_error_text(result.error()), c.error);
      // What the event holds after a refused line isn't checked, so callers can't take from this
      // test that it is unchanged.
      continue;
    }
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(master.rdates, c.rdates);
    EXPECT_EQ(master.exdates, c.exdates);
    EXPECT_EQ(periods, c.periods);
  }
}

// The name and its parameters end at the first colon; what follows is kept untouched, including
// the second colon before X. Unlike dates, equal EXRULE lines are both kept.
TEST(RecurrenceLines, KeepRulesAsGiven) {
  ImportSourceEvent master;
  std::vector<RdatePeriod> periods;
  SeenRecurrenceDates seen;
  ASSERT_TRUE(read_recurrence_line("RRULE;X-PARAM=1:FREQ=WEEKLY;BYDAY=MO:X", master, zone("UTC"), false, periods, seen));
  ASSERT_TRUE(read_recurrence_line("EXRULE:FREQ=DAILY", master, zone("UTC"), false, periods, seen));
  ASSERT_TRUE(read_recurrence_line("EXRULE:FREQ=DAILY", master, zone("UTC"), false, periods, seen));
  EXPECT_EQ(master.rrule, "FREQ=WEEKLY;BYDAY=MO:X");
  EXPECT_EQ(master.exrules, (std::vector<std::string>{"FREQ=DAILY", "FREQ=DAILY"}));
}

// A period differs in length from the series it belongs to, so it becomes an exception of its own:
// it points at the master, keeps the title and takes its end from the period.
TEST(RdatePeriods, BecomeExceptionsWithADigestId) {
  ImportSourceEvent master;
  master.source_id = "m1";
  master.kind = ImportSourceKind::Master;
  master.rrule = "FREQ=DAILY";
  master.title = "Standup";
  const auto records = build_rdate_period_events(
      master, {{"2024-01-01T10:00:00", "2024-01-01T11:30:00"}, {"2024-01-02T10:00:00", "2024-01-02T10:05:00"}},
      "Europe/Berlin");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].source_id.rfind("rdate-period:", 0), 0u);
  // 13 is the length of the prefix "rdate-period:" and 64 that of the digest after it.
  EXPECT_EQ(records[0].source_id.size(), 13u + 64u);
  // Both records come from one master, so the id has to depend on the period too.
  EXPECT_NE(records[0].source_id, records[1].source_id);
  EXPECT_EQ(records[0].kind, ImportSourceKind::Exception);
  EXPECT_EQ(records[0].master_source_id, "m1");
  // The period's start in the same local form that the line reader puts into the dates, which lets
  // the exception be matched to its occurrence.
  EXPECT_EQ(records[0].recurrence_original_local, "2024-01-01T10:00:00");
  EXPECT_EQ(records[0].end, ImportSourceTime(LocalTime{"2024-01-01T11:30:00", "Europe/Berlin"}));
  // A copied rule would turn a single occurrence into a series.
  EXPECT_TRUE(records[0].rrule.empty());
  EXPECT_EQ(records[0].title, "Standup");
}

TEST(GoogleAttendees, MergeByCaseFoldedTrimmedAddress) {
  // The last entry is a plain string and counts as an attendee without an address. One such entry
  // refuses the whole list, although the three before it are good.
  const json item = json::parse(R"({"attendees":[
      {"email":" Ann@Example.COM ","displayName":"Ann","responseStatus":"accepted"},
      {"email":"ann@example.com","displayName":"Other","responseStatus":"declined"},
      {"email":"ÉVA@example.com"},
      "not an object?"]})");
  auto partial = json::parse(R"({"attendees":[{"email":"a@x"},{"email":"ÉVA@example.com","responseStatus":""}]})");
  auto got = read_google_attendees(partial);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  // Folding reaches beyond ASCII, as É becomes é, and an empty response status reads as
  // needsAction.
  EXPECT_EQ((*got)[1], (ImportSourceAttendee{"éva@example.com", "", "needsAction"}));
  auto refused = read_google_attendees(item);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "Google attendee has no email address");
  auto merged = read_google_attendees(json::parse(R"({"attendees":[
      {"email":" Ann@Example.COM ","displayName":"Ann","responseStatus":"accepted"},
      {"email":"ann@example.com","displayName":"Other","responseStatus":"declined"}]})"));
  ASSERT_TRUE(merged);
  // The first entry for an address wins with both its name and its status; the later "Other" and
  // "declined" are dropped.
  EXPECT_EQ(*merged, (std::vector<ImportSourceAttendee>{{"ann@example.com", "Ann", "accepted"}}));
  EXPECT_EQ(read_google_attendees(json::parse(R"({"attendeesOmitted":true})")).error().message,
            "Google omitted attendees from an import source event");
  // The flag counts only when true, and an attendees value that isn't an array reads as an empty
  // list.
  EXPECT_TRUE(read_google_attendees(json::parse(R"({"attendeesOmitted":false,"attendees":{}})"))->empty());
}

}  // namespace
}  // namespace qim_app_shared::calendar_import
