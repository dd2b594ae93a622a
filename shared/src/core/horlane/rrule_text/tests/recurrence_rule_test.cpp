// The typed rule: reading, the start-derived parts and the written order.
#include <gtest/gtest.h>

#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// Wednesday 2024-01-31 09:30:15, wall-clock.
const date::local_seconds kStart = date::local_days(date::year(2024) / 1 / 31) + std::chrono::hours(9) +
                                   std::chrono::minutes(30) + std::chrono::seconds(15);

// Reading, deriving and writing are checked together: each text is read, completed from kStart and
// written out again. FREQ=YEARLY lacks every BY part, so month 1, day 31 and 09:30:15 all come
// from the start. A part finer than or equal to the frequency is not derived, so FREQ=MINUTELY
// gains just BYSECOND=15 and FREQ=SECONDLY nothing.
TEST(RecurrenceRuleCheck, MakesTheStartDerivedPartsExplicitInOneOrder) {
  struct Case {
    const char* text;
    const char* want;
  };
  // A BYDAY in the rule stops the date from being filled in. With BYDAY=-1FR, adding BYMONTH=1 and
  // BYMONTHDAY=31 would cut the last Friday of the year down to a Friday 31 January. A weekly rule
  // without BYDAY takes WE, the weekday of kStart. The wanted texts also fix the order of parts,
  // whatever the input order: BYMONTH=3,6 before FREQ comes out after it.
  const Case cases[] = {
      {"FREQ=YEARLY", "FREQ=YEARLY;BYMONTH=1;BYMONTHDAY=31;BYHOUR=9;BYMINUTE=30;BYSECOND=15"},
      {"BYMONTH=3,6;FREQ=YEARLY", "FREQ=YEARLY;BYMONTH=3,6;BYMONTHDAY=31;BYHOUR=9;BYMINUTE=30;BYSECOND=15"},
      {"FREQ=YEARLY;BYDAY=-1FR", "FREQ=YEARLY;BYHOUR=9;BYMINUTE=30;BYSECOND=15;BYDAY=-1FR"},
      {"FREQ=MONTHLY;INTERVAL=2", "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31;BYHOUR=9;BYMINUTE=30;BYSECOND=15"},
      {"FREQ=WEEKLY;WKST=SU;COUNT=3", "FREQ=WEEKLY;COUNT=3;BYHOUR=9;BYMINUTE=30;BYSECOND=15;BYDAY=WE;WKST=SU"},
      {"FREQ=WEEKLY;BYDAY=MO,FR", "FREQ=WEEKLY;BYHOUR=9;BYMINUTE=30;BYSECOND=15;BYDAY=MO,FR"},
      {"FREQ=DAILY;UNTIL=20240301T000000Z", "FREQ=DAILY;UNTIL=20240301T000000Z;BYHOUR=9;BYMINUTE=30;BYSECOND=15"},
      {"FREQ=HOURLY;BYSETPOS=1;BYMINUTE=5", "FREQ=HOURLY;BYSETPOS=1;BYMINUTE=5;BYSECOND=15"},
      {"FREQ=MINUTELY", "FREQ=MINUTELY;BYSECOND=15"},
      {"FREQ=SECONDLY", "FREQ=SECONDLY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto rule = read_recurrence_rule(c.text);
    // A failed ASSERT leaves the whole test, so later rows do not run; the trace above names the
    // row that stopped it.
    ASSERT_TRUE(rule) << rule.error().message;
    const auto checked = validate_recurrence_rule(*rule, kStart);
    ASSERT_TRUE(checked) << checked.error().message;
    const std::string written = write_recurrence_rule(*checked);
    EXPECT_EQ(written, c.want);
    // The written form reads back to the same rule, which derives nothing more.
    const auto again = read_recurrence_rule(written);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *checked);
    // Validating a completed rule must change nothing, so the written form is a stable fixed
    // point.
    EXPECT_EQ(write_recurrence_rule(validate_recurrence_rule(*again, kStart).value()), written);
  }
}

TEST(RecurrenceRuleCheck, RefusesWhatRfc5545DoesNotAllow) {
  struct Case {
    const char* text;
    const char* error;
  };
  // Messages are compared in full and quote the input as typed. Part names are case-sensitive
  // here: the lower-case freq is reported as unsupported, not as a second FREQ. The trailing
  // semicolon in the first row is an error too, while read_repeat_rule_text accepts one.
  const Case cases[] = {
      {"FREQ=DAILY;", "Malformed recurrence rule"},
      {"FREQ=DAILY;COUNT=2;UNTIL=20240101T000000Z", "Recurrence cannot contain both COUNT and UNTIL"},
      {"FREQ=DAILY;INTERVAL=0", "Recurrence interval must be a whole number of at least 1"},
      {"FREQ=DAILY;INTERVAL=-2", "Recurrence interval must be a whole number of at least 1"},
      {"FREQ=DAILY;freq=WEEKLY", "Unsupported recurrence rule part: freq"},
      {"INTERVAL=2", "Recurrence rule has no frequency"},
      {"FREQ=FORTNIGHTLY", "Unsupported recurrence frequency: FORTNIGHTLY"},
      {"FREQ=DAILY;BYHOUR=24", "Invalid recurrence rule value: BYHOUR=24"},
      {"FREQ=MONTHLY;BYMONTHDAY=0", "Invalid recurrence rule value: BYMONTHDAY=0"},
      {"FREQ=MONTHLY;BYDAY=6XX", "Invalid recurrence rule value: BYDAY=6XX"},
      {"FREQ=DAILY;UNTIL=2024-01-01", "Invalid recurrence rule value: UNTIL=2024-01-01"},
      {"FREQ=WEEKLY;BYMONTHDAY=3", "BYMONTHDAY is not allowed in a weekly recurrence"},
      {"FREQ=MONTHLY;BYWEEKNO=3", "BYWEEKNO is only allowed in a yearly recurrence"},
      {"FREQ=WEEKLY;BYDAY=2MO", "Numbered BYDAY values need a monthly or yearly recurrence"},
      {"FREQ=DAILY;BYSETPOS=2", "BYSETPOS needs another BY part"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto rule = read_recurrence_rule(c.text);
    // Validation runs just when reading succeeded, so a row passes whichever of the two steps
    // refuses it.
    if (rule) rule = validate_recurrence_rule(*rule, kStart);
    ASSERT_FALSE(rule);
    EXPECT_EQ(rule.error().message, c.error);
  }
}

TEST(RecurrenceRuleExpansion, KeepsWallClockTimeAcrossClockChangesAndHonoursBounds) {
  const auto* berlin = date::locate_zone("Europe/Berlin");
  // Daily at 02:30 over the spring change: the skipped time moves forward by
  // the gap; the end is an instant.
  const date::local_seconds start = date::local_days(date::year(2024) / 3 / 30) + std::chrono::hours(2) +
                                    std::chrono::minutes(30);
  // The rule must be validated with the same start that is expanded: BYHOUR=2, BYMINUTE=30 and
  // BYSECOND=0 are derived from it, and kStart would give 09:30:15 instead.
  const auto rule = validate_recurrence_rule(read_recurrence_rule("FREQ=DAILY;UNTIL=20240401T003000Z").value(), start);
  ASSERT_TRUE(rule);
  // The limit of 10 lies above the three expected occurrences, so UNTIL is what ends the list.
  const auto got = expand_recurrence_rule(*rule, start, *berlin, std::nullopt, std::nullopt, 10);
  ASSERT_TRUE(got);
  const date::sys_days d30 = date::year(2024) / 3 / 30;
  // 02:30 on 30 March is 01:30Z at UTC+1. On 31 March 02:30 does not exist and becomes 03:30 at
  // UTC+2, again 01:30Z. On 1 April 02:30 is 00:30Z, exactly UNTIL, which shows that the end is
  // inclusive.
  const std::vector<date::sys_seconds> want{
      d30 + std::chrono::hours(1) + std::chrono::minutes(30),
      d30 + date::days(1) + std::chrono::hours(1) + std::chrono::minutes(30),
      d30 + date::days(2) + std::chrono::minutes(30)};
  EXPECT_EQ(got->instants, want);
  EXPECT_FALSE(got->limit_reached);

  // The window starts exactly on the second occurrence, which is still returned, so the lower
  // bound is inclusive. The limit of 1 then sets limit_reached.
  const auto bounded = expand_recurrence_rule(*rule, start, *berlin, want[1], want[2], 1);
  ASSERT_TRUE(bounded);
  EXPECT_EQ(bounded->instants, std::vector<date::sys_seconds>{want[1]});
  EXPECT_TRUE(bounded->limit_reached);
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::rrule_text
