// Reading recurrence lines: rule fields, date values and the occurrence check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "external_calendars/recurrence_split/compact_time.h"
#include "external_calendars/recurrence_split/occurrence_check.h"
#include "external_calendars/recurrence_split/recurrence_dates.h"
#include "external_calendars/recurrence_split/rule_fields.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

// This is the zone the tests pass as the series' own, which decides how times without Z or TZID
// are read.
const date::time_zone& berlin() { return *require_zone("Europe/Berlin").value(); }

RecurrenceSlot utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0, int s = 0) {
  return slot_at(date::sys_days(date::year(y) / m / d) + std::chrono::hours(h) + std::chrono::minutes(mi) +
                 std::chrono::seconds(s));
}

// Accepted values are compared after joining them again, which shows that order, case and odd
// characters survive the parse unchanged.
TEST(RecurrenceRuleFields, ReadsFieldsAsWrittenOrRefuses) {
  struct Case {
    const char* value;
    const char* joined;  // nullptr when refused
    const char* error;
  };
  // Names are compared by case, so FREQ and freq are two fields and no duplicate. Even an empty
  // name passes as long as the part has an equals sign; a trailing semicolon leaves a part without
  // one and is refused.
  const Case cases[] = {
      {"FREQ=WEEKLY;BYDAY=MO,WE", "FREQ=WEEKLY;BYDAY=MO,WE", ""},
      {"FREQ=DAILY;freq=WEEKLY", "FREQ=DAILY;freq=WEEKLY", ""},
      {"X==1;=", "X==1;=", ""},
      {"FREQ=DAILY;", nullptr, "Malformed recurrence rule"},
      {"", nullptr, "Malformed recurrence rule"},
      {"FREQ=DAILY;FREQ=WEEKLY", nullptr, "Duplicate recurrence rule field: FREQ"},
      {"COUNT=3;UNTIL=20240101T000000Z", nullptr, "Recurrence cannot contain both COUNT and UNTIL"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const auto fields = parse_rule_fields(c.value);
    if (c.joined) {
      ASSERT_TRUE(fields) << fields.error().message;
      EXPECT_EQ(join_rule_fields(*fields), c.joined);
    } else {
      ASSERT_FALSE(fields);
      EXPECT_EQ(fields.error().message, c.error);
    }
  }
}

// An all-day slot lies at midnight, so the end is stretched to 23:59:59 and every slot of 31
// January falls within it. For a timed series the date is passed on as written.
TEST(RecurrenceRuleFields, AllDayDateEndReachesTheExpanderAsTheDaysLastSecond) {
  const auto fields = parse_rule_fields("FREQ=DAILY;UNTIL=20240131");
  ASSERT_TRUE(fields);
  EXPECT_EQ(facility_rule_text(*fields, true), "FREQ=DAILY;UNTIL=20240131T235959Z");
  EXPECT_EQ(facility_rule_text(*fields, false), "FREQ=DAILY;UNTIL=20240131");
}

TEST(RecurrenceDates, ReadsEachValueForm) {
  struct Case {
    const char* head;
    const char* value;
    bool all_day;
    std::vector<RecurrenceSlot> want;
    const char* error;
  };
  // A time without Z is read in its TZID, or else in Berlin: 09:00 gives 08:00 UTC there and 14:00
  // UTC with New York. On 27 October 02:30 occurs twice and the earlier one, 00:30 UTC, is taken;
  // on 31 March it does not occur and is refused. Repeated dates are both kept, so removing
  // duplicates is left to the caller.
  const std::vector<Case> cases = {
      {"RDATE", "20240101T090000Z", false, {utc(2024, 1, 1, 9)}, ""},
      {"RDATE", "20240101T090000", false, {utc(2024, 1, 1, 8)}, ""},
      {"EXDATE;TZID=America/New_York", "20240101T090000", false, {utc(2024, 1, 1, 14)}, ""},
      {"RDATE", "20241027T023000", false, {utc(2024, 10, 27, 0, 30)}, ""},
      {"RDATE", "20240331T023000", false, {}, "Recurrence date falls in a daylight-saving gap"},
      {"RDATE;VALUE=DATE", "20240101,20240101", true, {utc(2024, 1, 1), utc(2024, 1, 1)}, ""},
      {"RDATE", "20240101", true, {utc(2024, 1, 1)}, ""},
      {"RDATE;VALUE=DATE", "20240101", false, {}, "A timed recurrence cannot contain date-only slots"},
      {"RDATE;VALUE=DATE;VALUE=DATE-TIME", "20240101", false, {}, "A timed recurrence cannot contain date-only slots"},
      {"RDATE;VALUE=PERIOD", "20240101T090000Z", false, {}, "Unsupported recurrence date parameter: VALUE=PERIOD"},
      {"RDATE;", "20240101T090000Z", false, {}, "Unsupported recurrence date parameter: "},
      {"RDATE;TZID=Mars/Olympus", "20240101T090000", false, {}, "failed to parse timezone"},
      {"RDATE", "20240101T0900", false, {}, "premature end of input"},
      {"RDATE", "2024010xT090000", false, {}, "input contains invalid characters"},
      {"RDATE", "20240101T0900001", false, {}, "trailing input"},
      {"RDATE", "20240230T090000", false, {}, "input is out of range"},
      {"RDATE", "20240101T090000Z,", false, {}, "premature end of input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.head) + ":" + c.value);
    const auto got = parse_recurrence_dates(c.head, c.value, berlin(), c.all_day);
    if (*c.error) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message, c.error);
    } else {
      ASSERT_TRUE(got) << got.error().message;
      EXPECT_EQ(*got, c.want);
    }
  }
}

// Tests both sides of the limit: 10,000 values must pass and one more must be refused as a whole,
// not cut short.
TEST(RecurrenceDates, ALineHoldsAtMostTenThousandValues) {
  for (std::size_t n : {std::size_t{10'000}, std::size_t{10'001}}) {
    std::string value;
    // Values are one minute apart so that each is distinct, and the comma goes before all but the
    // first because a trailing one is an error.
    for (std::size_t i = 0; i < n; ++i) value += (i ? "," : "") + compact_utc(date::sys_days(date::year(2024) / 1 / 1) + std::chrono::minutes(i));
    const auto got = parse_recurrence_dates("RDATE", value, berlin(), false);
    if (n == 10'000) {
      ASSERT_TRUE(got);
      EXPECT_EQ(got->size(), n);
    } else {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message, "Too many explicit recurrence dates");
    }
  }
}

// The answer is true only if every given slot is produced by the lines and not excluded. A false
// answer is a normal result, kept apart from an error.
TEST(RecurrenceOccurrenceCheck, AnswersWhetherSlotsBelongToTheLines) {
  const RecurrenceSlot start = utc(2024, 1, 1, 8);  // Monday 09:00 Berlin
  struct Case {
    std::vector<std::string> lines;
    std::vector<RecurrenceSlot> slots;
    bool want;
    const char* error;
  };
  // With no slots to look for, even an unreadable line gives true. The slot of 1 July is at 07:00
  // UTC because 09:00 in Berlin is an hour earlier in UTC in summer. An EXRULE of every second
  // week from 1 January removes 15 January but leaves 8 January. Lines that only exclude contain
  // nothing, so their slot is not found.
  const std::vector<Case> cases = {
      {{"nonsense"}, {}, true, ""},
      {{"RRULE:FREQ=WEEKLY"}, {utc(2024, 1, 8, 8), utc(2024, 7, 1, 7)}, true, ""},
      {{"RRULE:FREQ=WEEKLY"}, {utc(2024, 1, 8, 9)}, false, ""},
      {{"RRULE:FREQ=WEEKLY", "EXDATE:20240108T080000Z"}, {utc(2024, 1, 8, 8)}, false, ""},
      {{"RRULE:FREQ=WEEKLY", "EXRULE:FREQ=WEEKLY;INTERVAL=2"}, {utc(2024, 1, 8, 8)}, true, ""},
      {{"RRULE:FREQ=WEEKLY", "EXRULE:FREQ=WEEKLY;INTERVAL=2"}, {utc(2024, 1, 15, 8)}, false, ""},
      {{"RDATE:20240103T120000Z"}, {utc(2024, 1, 3, 12)}, true, ""},
      {{"EXDATE:20240103T120000Z"}, {utc(2024, 1, 3, 12)}, false, ""},
      {{"RRULE:FREQ=WEEKLY", "RDATE"}, {utc(2024, 1, 8, 8)}, false, "Malformed recurrence property"},
      {{"RRULE:FREQ=SECONDLY"}, {utc(2024, 1, 2, 8)}, false, "This series exceeds the safe override validation limit"},
      {{"RRULE:FREQ=DAILY;INTERVAL=0"}, {utc(2024, 1, 2)}, false, "Recurrence interval must be a whole number of at least 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lines.front());
    const auto got = recurrence_contains_slots(c.lines, start, c.slots, berlin(), false);
    // In rows with an error the want value is a filler and is not compared.
    if (*c.error) {
      ASSERT_FALSE(got);
      EXPECT_EQ(got.error().message, c.error);
    } else {
      ASSERT_TRUE(got) << got.error().message;
      EXPECT_EQ(*got, c.want);
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::external_calendars::recurrence_split
