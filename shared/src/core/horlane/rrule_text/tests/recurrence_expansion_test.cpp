// Rules expanded against occurrences worked out from RFC 5545 by hand (and
// cross-checked with another expander), in zones whose clocks change.
#include <date/date.h>
#include <date/tz.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/horlane/rrule_text/recurrence_rule.h"
#include "core/horlane/rrule_text/rule_expansion.h"

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// Reads a floating wall-clock time; no zone is attached until the expander gets one.
date::local_seconds wall(const std::string& text) {
  std::istringstream in(text);
  date::local_seconds out;
  in >> date::parse("%Y%m%dT%H%M%S", out);
  // A text that does not parse marks the test as failed and names itself, but the test carries on.
  EXPECT_FALSE(in.fail()) << text;
  return out;
}

// Fixed-width fields with the largest unit first make these texts sort in time order for
// four-digit years. The bounds test depends on that when it compares them with >=.
std::string utc_text(date::sys_seconds instant) { return date::format("%Y%m%dT%H%M%SZ", instant); }

// The parts of an expansion that the tests compare. Instants are held as text so that a failed
// comparison prints readable times; the wall-clock times the expander also returns are not carried
// over.
struct Expansion {
  std::vector<std::string> instants;
  bool limit_reached = false;
};

// Takes a rule through the same three stages in the order the expander requires: read the text,
// validate it against the start, expand the validated rule. Leaving out first and last expands
// without bounds, so the rule's own COUNT or UNTIL, or the limit, has to end it.
Expansion expand(const std::string& text, const std::string& start, const std::string& zone, std::size_t limit,
                 std::optional<date::sys_seconds> first = std::nullopt,
                 std::optional<date::sys_seconds> last = std::nullopt) {
  auto rule = read_recurrence_rule(text);
  EXPECT_TRUE(rule) << rule.error().message;
  // EXPECT_TRUE records a failure and continues, and the fatal ASSERT forms cannot be used in a
  // function that returns a value. Each stage therefore needs its own early return before the
  // result is dereferenced. The empty Expansion could match a case that wants nothing, but the
  // test has already failed by then.
  if (!rule) return {};
  auto checked = validate_recurrence_rule(*rule, wall(start));
  EXPECT_TRUE(checked) << checked.error().message;
  if (!checked) return {};
  // The validated rule is expanded, not the one first read, and with the same start it was
  // validated against. An unknown zone name makes locate_zone throw, which fails the test.
  auto got = expand_recurrence_rule(*checked, wall(start), *date::locate_zone(zone), first, last, limit);
  EXPECT_TRUE(got) << got.error().message;
  if (!got) return {};
  Expansion out{{}, got->limit_reached};
  for (auto instant : got->instants) out.instants.push_back(utc_text(instant));
  return out;
}

// One row of the table: a rule, where it starts, and the UTC instants it must give. The start is
// local but the results are UTC, so a change of offset shows up in the expected hour. For a rule
// at 18:00 in New York, 9 March 2024 is 23:00Z and 10 March, when the clocks go forward, is
// 22:00Z.
struct RuleCase {
  const char* rule;
  const char* start;  // wall-clock time in the zone
  const char* zone;
  // Decides two things in the test loop: the limit passed to the expander and whether the limit
  // must be reported as reached.
  bool endless;  // only the first occurrences are listed
  std::vector<std::string> want;
};

// Start and week boundaries matter to set positions. With WKST=SU, the week holding Saturday 6
// January 2024 runs from 31 December, its weekend set is 31 December and 6 January, and position 1
// is the day before the start. That pick is dropped, so the first result is 7 January. With
// WKST=MO the set is 6 and 7 January, and the start itself is the first result.
TEST(RecurrenceExpansion, ExpandsRulesAsRfc5545Defines) {
  // Clock-change rows follow the wall clock. In New York on 10 March 2024, 02:30 does not exist,
  // moves forward by the hour to 03:30 and gives 07:30Z. On 3 November 2024 the hour from 01:00
  // happens twice; an hourly rule visits 01:00 once and takes the earlier instant, so the results
  // go from 05:00Z straight to 07:00Z. A bare-date UNTIL of 10 March covers that whole local day,
  // so 23:30 there, already 03:30Z on 11 March, is still kept.
  const std::vector<RuleCase> cases = {
      // BYSETPOS in every frequency.
      {"FREQ=DAILY;BYHOUR=9,12,18;BYSETPOS=-1;COUNT=5", "20240308T090000", "America/New_York", false,
       {"20240308T230000Z", "20240309T230000Z", "20240310T220000Z", "20240311T220000Z", "20240312T220000Z"}},
      {"FREQ=DAILY;BYHOUR=8,20;BYMINUTE=0,30;BYSETPOS=2,-2;COUNT=6", "20241026T080000", "Europe/London", false,
       {"20241026T073000Z", "20241026T190000Z", "20241027T083000Z", "20241027T200000Z", "20241028T083000Z",
        "20241028T200000Z"}},
      {"FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=2;COUNT=4", "20240101T100000", "Europe/London", false,
       {"20240103T100000Z", "20240110T100000Z", "20240117T100000Z", "20240124T100000Z"}},
      {"FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=2", "20240101T100000", "Europe/London", true,
       {"20240103T100000Z", "20240110T100000Z", "20240117T100000Z", "20240124T100000Z"}},
      {"FREQ=WEEKLY;INTERVAL=2;BYDAY=TU,TH;BYHOUR=9,17;BYSETPOS=-1;COUNT=4", "20240305T090000",
       "America/New_York", false,
       {"20240307T220000Z", "20240321T210000Z", "20240404T210000Z", "20240418T210000Z"}},
      // BYSETPOS picks from the whole week holding the start (31 December to
      // 6 January): its first weekend day lies before the start.
      {"FREQ=WEEKLY;WKST=SU;BYDAY=SA,SU;BYSETPOS=1;COUNT=4", "20240106T100000", "UTC", false,
       {"20240107T100000Z", "20240114T100000Z", "20240121T100000Z", "20240128T100000Z"}},
      {"FREQ=WEEKLY;WKST=MO;BYDAY=SA,SU;BYSETPOS=1;COUNT=4", "20240106T100000", "UTC", false,
       {"20240106T100000Z", "20240113T100000Z", "20240120T100000Z", "20240127T100000Z"}},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;COUNT=6", "20240131T170000", "Australia/Sydney", false,
       {"20240131T060000Z", "20240229T060000Z", "20240329T060000Z", "20240430T070000Z", "20240531T070000Z",
        "20240628T070000Z"}},
      {"FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-2;COUNT=4", "20240130T170000", "Australia/Sydney", false,
       {"20240130T060000Z", "20240228T060000Z", "20240328T060000Z", "20240429T070000Z"}},
      {"FREQ=MONTHLY;BYDAY=SA,SU;BYSETPOS=1,-1;COUNT=6", "20240106T120000", "Europe/London", false,
       {"20240106T120000Z", "20240128T120000Z", "20240203T120000Z", "20240225T120000Z", "20240302T120000Z",
        "20240331T110000Z"}},
      {"FREQ=MONTHLY;COUNT=3;BYDAY=TU,WE,TH;BYSETPOS=3", "19970904T090000", "America/New_York", false,
       {"19970904T130000Z", "19971007T130000Z", "19971106T140000Z"}},
      {"FREQ=MONTHLY;BYMONTHDAY=-1,-2,-3;BYSETPOS=1;COUNT=4", "20240101T090000", "UTC", false,
       {"20240129T090000Z", "20240227T090000Z", "20240329T090000Z", "20240428T090000Z"}},
      {"FREQ=YEARLY;BYMONTH=3;BYDAY=SU;BYSETPOS=-1;COUNT=4", "20240331T013000", "Europe/London", false,
       {"20240331T013000Z", "20250330T013000Z", "20260329T013000Z", "20270328T013000Z"}},
      {"FREQ=YEARLY;BYDAY=MO;BYSETPOS=1;COUNT=3", "20240101T080000", "Australia/Sydney", false,
       {"20231231T210000Z", "20250105T210000Z", "20260104T210000Z"}},
      {"FREQ=YEARLY;BYMONTH=6,12;BYMONTHDAY=1,15;BYSETPOS=-1;COUNT=3", "20241215T080000", "UTC", false,
       {"20241215T080000Z", "20251215T080000Z", "20261215T080000Z"}},
      {"FREQ=HOURLY;BYMINUTE=0,15,30,45;BYSETPOS=2;COUNT=5", "20241103T001500", "America/New_York", false,
       {"20241103T041500Z", "20241103T051500Z", "20241103T071500Z", "20241103T081500Z", "20241103T091500Z"}},
      {"FREQ=MINUTELY;INTERVAL=30;BYSECOND=0,20,40;BYSETPOS=-1;COUNT=4", "20240101T090040", "UTC", false,
       {"20240101T090040Z", "20240101T093040Z", "20240101T100040Z", "20240101T103040Z"}},
      {"FREQ=SECONDLY;INTERVAL=20;BYMINUTE=0;BYSETPOS=1;COUNT=4", "20240101T100000", "UTC", false,
       {"20240101T100000Z", "20240101T100020Z", "20240101T100040Z", "20240101T110000Z"}},
      // Negative BYMONTHDAY in every frequency.
      {"FREQ=DAILY;BYMONTHDAY=1,-1;COUNT=10", "20240131T080000", "Australia/Sydney", false,
       {"20240130T210000Z", "20240131T210000Z", "20240228T210000Z", "20240229T210000Z", "20240330T210000Z",
        "20240331T210000Z", "20240429T220000Z", "20240430T220000Z", "20240530T220000Z", "20240531T220000Z"}},
      {"FREQ=DAILY;BYMONTH=1,2;BYMONTHDAY=-1;COUNT=4", "20240101T120000", "America/New_York", false,
       {"20240131T170000Z", "20240229T170000Z", "20250131T170000Z", "20250228T170000Z"}},
      {"FREQ=MONTHLY;BYMONTHDAY=-1;COUNT=5", "20240131T090000", "America/New_York", false,
       {"20240131T140000Z", "20240229T140000Z", "20240331T130000Z", "20240430T130000Z", "20240531T130000Z"}},
      {"FREQ=MONTHLY;BYMONTHDAY=-3;COUNT=4", "20240129T090000", "UTC", false,
       {"20240129T090000Z", "20240227T090000Z", "20240329T090000Z", "20240428T090000Z"}},
      {"FREQ=MONTHLY;INTERVAL=3;BYMONTHDAY=-1;UNTIL=20250101T000000Z", "20240131T090000", "Europe/London", false,
       {"20240131T090000Z", "20240430T080000Z", "20240731T080000Z", "20241031T090000Z"}},
      {"FREQ=MONTHLY;BYMONTHDAY=1,-1;BYDAY=FR;COUNT=4", "20240301T090000", "UTC", false,
       {"20240301T090000Z", "20240531T090000Z", "20241101T090000Z", "20250131T090000Z"}},
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1;COUNT=4", "20240229T090000", "Australia/Sydney", false,
       {"20240228T220000Z", "20250227T220000Z", "20260227T220000Z", "20270227T220000Z"}},
      {"FREQ=HOURLY;INTERVAL=6;BYMONTHDAY=-1;COUNT=8", "20240228T000000", "UTC", false,
       {"20240229T000000Z", "20240229T060000Z", "20240229T120000Z", "20240229T180000Z", "20240331T000000Z",
        "20240331T060000Z", "20240331T120000Z", "20240331T180000Z"}},
      {"FREQ=MINUTELY;INTERVAL=720;BYMONTHDAY=-2;COUNT=4", "20240101T000000", "UTC", false,
       {"20240130T000000Z", "20240130T120000Z", "20240228T000000Z", "20240228T120000Z"}},
      {"FREQ=MONTHLY;BYMONTHDAY=31;COUNT=4", "20240131T090000", "UTC", false,
       {"20240131T090000Z", "20240331T090000Z", "20240531T090000Z", "20240731T090000Z"}},
      // Ordinal weekdays.
      {"FREQ=MONTHLY;BYDAY=-1FR;COUNT=6", "20240126T090000", "America/New_York", false,
       {"20240126T140000Z", "20240223T140000Z", "20240329T130000Z", "20240426T130000Z", "20240531T130000Z",
        "20240628T130000Z"}},
      {"FREQ=MONTHLY;BYDAY=2MO;COUNT=6", "20240108T090000", "Europe/London", false,
       {"20240108T090000Z", "20240212T090000Z", "20240311T090000Z", "20240408T080000Z", "20240513T080000Z",
        "20240610T080000Z"}},
      {"FREQ=MONTHLY;BYDAY=1MO,-1MO;COUNT=6", "20240101T090000", "Australia/Sydney", false,
       {"20231231T220000Z", "20240128T220000Z", "20240204T220000Z", "20240225T220000Z", "20240303T220000Z",
        "20240324T220000Z"}},
      {"FREQ=MONTHLY;INTERVAL=2;BYDAY=-2WE;COUNT=4", "20240124T090000", "UTC", false,
       {"20240124T090000Z", "20240320T090000Z", "20240522T090000Z", "20240724T090000Z"}},
      {"FREQ=MONTHLY;BYDAY=FR;BYMONTHDAY=13;COUNT=4", "20240101T090000", "America/New_York", false,
       {"20240913T130000Z", "20241213T140000Z", "20250613T130000Z", "20260213T140000Z"}},
      {"FREQ=YEARLY;BYDAY=20MO;COUNT=3", "19970519T090000", "America/New_York", false,
       {"19970519T130000Z", "19980518T130000Z", "19990517T130000Z"}},
      {"FREQ=YEARLY;BYDAY=-1SU;COUNT=3", "20241229T090000", "UTC", false,
       {"20241229T090000Z", "20251228T090000Z", "20261227T090000Z"}},
      {"FREQ=YEARLY;BYDAY=1MO;COUNT=2", "20240101T090000", "UTC", false, {"20240101T090000Z", "20250106T090000Z"}},
      {"FREQ=YEARLY;BYMONTH=1,7;BYDAY=1MO;COUNT=4", "20240101T090000", "Europe/London", false,
       {"20240101T090000Z", "20240701T080000Z", "20250106T090000Z", "20250707T080000Z"}},
      {"FREQ=YEARLY;BYMONTH=11;BYDAY=4TH;COUNT=4", "20241128T120000", "America/New_York", false,
       {"20241128T170000Z", "20251127T170000Z", "20261126T170000Z", "20271125T170000Z"}},
      {"FREQ=YEARLY;INTERVAL=4;BYMONTH=11;BYDAY=TU;BYMONTHDAY=2,3,4,5,6,7,8;COUNT=3", "19961105T090000",
       "America/New_York", false,
       {"19961105T140000Z", "20001107T140000Z", "20041102T140000Z"}},
      // Clock changes: gaps and repeated hours.
      {"FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;COUNT=3", "20240310T023000", "America/New_York", false,
       {"20240310T073000Z", "20250309T073000Z", "20260308T073000Z"}},
      {"FREQ=YEARLY;BYMONTH=11;BYDAY=1SU;COUNT=3", "20241103T013000", "America/New_York", false,
       {"20241103T053000Z", "20251102T053000Z", "20261101T053000Z"}},
      {"FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU;COUNT=3", "20241027T013000", "Europe/London", false,
       {"20241027T003000Z", "20251026T003000Z", "20261025T003000Z"}},
      {"FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=6", "20241027T013000", "Europe/London", false,
       {"20241027T003000Z", "20250330T013000Z", "20251026T003000Z", "20260329T013000Z", "20261025T003000Z",
        "20270328T013000Z"}},
      {"FREQ=YEARLY;BYDAY=1SU;BYMONTH=4,10;COUNT=4", "20240407T023000", "Australia/Sydney", false,
       {"20240406T153000Z", "20241005T163000Z", "20250405T153000Z", "20251004T163000Z"}},
      {"FREQ=DAILY;COUNT=5", "20241101T090000", "America/New_York", false,
       {"20241101T130000Z", "20241102T130000Z", "20241103T140000Z", "20241104T140000Z", "20241105T140000Z"}},
      {"FREQ=DAILY;COUNT=4", "20240329T013000", "Europe/London", false,
       {"20240329T013000Z", "20240330T013000Z", "20240331T013000Z", "20240401T003000Z"}},
      {"FREQ=DAILY;COUNT=4", "20241025T013000", "Europe/London", false,
       {"20241025T003000Z", "20241026T003000Z", "20241027T003000Z", "20241028T013000Z"}},
      {"FREQ=WEEKLY;COUNT=3", "20240922T023000", "Australia/Sydney", false,
       {"20240921T163000Z", "20240928T163000Z", "20241005T163000Z"}},
      {"FREQ=WEEKLY;COUNT=3", "20240324T023000", "Australia/Sydney", false,
       {"20240323T153000Z", "20240330T153000Z", "20240406T153000Z"}},
      {"FREQ=DAILY;INTERVAL=2;BYHOUR=1,3;COUNT=4", "20240308T010000", "America/New_York", false,
       {"20240308T060000Z", "20240308T080000Z", "20240310T060000Z", "20240310T070000Z"}},
      {"FREQ=HOURLY;COUNT=5", "20241103T000000", "America/New_York", false,
       {"20241103T040000Z", "20241103T050000Z", "20241103T070000Z", "20241103T080000Z", "20241103T090000Z"}},
      {"FREQ=MONTHLY;COUNT=4", "20240131T020000", "Australia/Sydney", false,
       {"20240130T150000Z", "20240330T150000Z", "20240530T160000Z", "20240730T160000Z"}},
      // UNTIL in UTC, in the series zone and as a date.
      {"FREQ=DAILY;UNTIL=20240315T120000Z", "20240308T090000", "America/New_York", false,
       {"20240308T140000Z", "20240309T140000Z", "20240310T130000Z", "20240311T130000Z", "20240312T130000Z",
        "20240313T130000Z", "20240314T130000Z"}},
      {"FREQ=DAILY;UNTIL=20240315T130000Z", "20240308T090000", "America/New_York", false,
       {"20240308T140000Z", "20240309T140000Z", "20240310T130000Z", "20240311T130000Z", "20240312T130000Z",
        "20240313T130000Z", "20240314T130000Z", "20240315T130000Z"}},
      {"FREQ=DAILY;UNTIL=20240406T160000Z", "20240404T030000", "Australia/Sydney", false,
       {"20240403T160000Z", "20240404T160000Z", "20240405T160000Z"}},
      {"FREQ=WEEKLY;BYDAY=SU;UNTIL=20241103T060000Z", "20241013T013000", "America/New_York", false,
       {"20241013T053000Z", "20241020T053000Z", "20241027T053000Z", "20241103T053000Z"}},
      {"FREQ=DAILY;UNTIL=20240312T090000", "20240308T090000", "America/New_York", false,
       {"20240308T140000Z", "20240309T140000Z", "20240310T130000Z", "20240311T130000Z", "20240312T130000Z"}},
      {"FREQ=DAILY;UNTIL=20240310", "20240308T233000", "America/New_York", false,
       {"20240309T043000Z", "20240310T043000Z", "20240311T033000Z"}},
      {"FREQ=MONTHLY;BYDAY=1SU;UNTIL=20241006T000000Z", "20240407T023000", "Australia/Sydney", false,
       {"20240406T153000Z", "20240504T163000Z", "20240601T163000Z", "20240706T163000Z", "20240803T163000Z",
        "20240831T163000Z", "20241005T163000Z"}},
      // WKST and week numbers.
      {"FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=MO", "19970805T090000", "America/New_York", false,
       {"19970805T130000Z", "19970810T130000Z", "19970819T130000Z", "19970824T130000Z"}},
      {"FREQ=WEEKLY;INTERVAL=2;COUNT=4;BYDAY=TU,SU;WKST=SU", "19970805T090000", "America/New_York", false,
       {"19970805T130000Z", "19970817T130000Z", "19970819T130000Z", "19970831T130000Z"}},
      {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO;COUNT=3", "19970512T090000", "America/New_York", false,
       {"19970512T130000Z", "19980511T130000Z", "19990517T130000Z"}},
      {"FREQ=YEARLY;BYWEEKNO=-1;BYDAY=SU;COUNT=3", "20241229T090000", "UTC", false,
       {"20241229T090000Z", "20251228T090000Z", "20270103T090000Z"}},
      {"FREQ=YEARLY;BYWEEKNO=1;BYDAY=MO,SU;WKST=SU;COUNT=4", "20240101T090000", "UTC", false,
       {"20240101T090000Z", "20241229T090000Z", "20241230T090000Z", "20260104T090000Z"}},
      {"FREQ=YEARLY;BYWEEKNO=53;BYDAY=TH;COUNT=2", "20201231T090000", "Europe/London", false,
       {"20201231T090000Z", "20261231T090000Z"}},
      // Other parts.
      {"FREQ=YEARLY;BYYEARDAY=1,-1;COUNT=4", "20240101T000000", "Australia/Sydney", false,
       {"20231231T130000Z", "20241230T130000Z", "20241231T130000Z", "20251230T130000Z"}},
      {"FREQ=YEARLY;BYYEARDAY=100,200;COUNT=4", "20240409T070000", "Europe/London", false,
       {"20240409T060000Z", "20240718T060000Z", "20250410T060000Z", "20250719T060000Z"}},
      {"FREQ=MONTHLY;INTERVAL=18;COUNT=10;BYMONTHDAY=10,11,12,13,14,15", "19970910T090000", "America/New_York", false,
       {"19970910T130000Z", "19970911T130000Z", "19970912T130000Z", "19970913T130000Z", "19970914T130000Z",
        "19970915T130000Z", "19990310T140000Z", "19990311T140000Z", "19990312T140000Z", "19990313T140000Z"}},
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29;COUNT=3", "20240229T090000", "UTC", false,
       {"20240229T090000Z", "20280229T090000Z", "20320229T090000Z"}},
      {"FREQ=MINUTELY;INTERVAL=90;BYHOUR=9,10,11,12,13,14,15,16;COUNT=8", "20240101T090000", "UTC", false,
       {"20240101T090000Z", "20240101T103000Z", "20240101T120000Z", "20240101T133000Z", "20240101T150000Z",
        "20240101T163000Z", "20240102T090000Z", "20240102T103000Z"}},
      {"FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR;COUNT=6", "20240105T090000", "Europe/London", false,
       {"20240105T090000Z", "20240108T090000Z", "20240109T090000Z", "20240110T090000Z", "20240111T090000Z",
        "20240112T090000Z"}},
      {"FREQ=SECONDLY;INTERVAL=15;COUNT=5", "20240101T235930", "UTC", false,
       {"20240101T235930Z", "20240101T235945Z", "20240102T000000Z", "20240102T000015Z", "20240102T000030Z"}},
      // Finer than daily: days the BY parts refuse are passed over whole,
      // keeping the interval's step.
      {"FREQ=SECONDLY;BYMONTH=12;BYHOUR=9;BYMINUTE=0;BYSECOND=0,30;COUNT=3", "20240101T000000", "UTC", false,
       {"20241201T090000Z", "20241201T090030Z", "20241202T090000Z"}},
      {"FREQ=MINUTELY;INTERVAL=7;BYDAY=SA;BYHOUR=10;COUNT=3", "20240101T000000", "Europe/London", false,
       {"20240106T100500Z", "20240106T101200Z", "20240106T101900Z"}},
      // A rule that never matches ends with nothing.
      {"FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "20240101T090000", "UTC", false, {}},
  };
  // The loop would pass just as well over a table that had lost rows, so its size is checked
  // first. ASSERT ends the test here when it is too small.
  ASSERT_GE(cases.size(), 60u);
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rule) + " from " + c.start + " " + c.zone);
    // An endless rule is stopped after exactly the number of listed occurrences. Every other rule
    // gets a limit far above its list, so an occurrence too many shows up in the comparison
    // instead of being cut off.
    const auto got = expand(c.rule, c.start, c.zone, c.endless ? c.want.size() : 1000);
    EXPECT_EQ(got.instants, c.want);
    // A rule that ends by COUNT, by UNTIL or because nothing can match must end by itself, without
    // reporting the limit.
    EXPECT_EQ(got.limit_reached, c.endless);
  }
}

// Two expansions of each rule are compared: one from its start, trimmed here in the test, and one
// where the expander is given the lower bound itself.
TEST(RecurrenceExpansion, BoundsKeepTheOccurrencesBetweenThem) {
  // Bounds only cut the full expansion: COUNT still counts from the start,
  // and skipping ahead to a far first bound lands on the same occurrences.
  const struct {
    const char* rule;
    const char* start;
    const char* zone;
  } cases[] = {
      {"FREQ=DAILY;BYMONTHDAY=1,-1", "20240131T080000", "Australia/Sydney"},
      {"FREQ=DAILY;BYMONTHDAY=1,-1;COUNT=300", "20240131T080000", "Australia/Sydney"},
      {"FREQ=WEEKLY;INTERVAL=3;BYDAY=MO,WE,FR;BYSETPOS=2", "20240101T100000", "Europe/London"},
      {"FREQ=HOURLY;INTERVAL=7;BYMINUTE=5,50;BYSETPOS=-1", "20240301T003000", "America/New_York"},
      {"FREQ=MINUTELY;INTERVAL=47", "20240301T000000", "Europe/London"},
      {"FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10", "20241027T013000", "Europe/London"},
  };
  // The lower bound lies about two years after the starts and need not fall on an occurrence. For
  // the 47-minute rule it is 1,051,980 minutes after the start, 26 minutes past step 22,382, so
  // the first occurrence to keep is step 22,383 at 13:21Z.
  const auto first = date::sys_days(date::year(2026) / 3 / 1) + std::chrono::hours(13);
  const auto last = date::sys_days(date::year(2026) / 11 / 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    // The limit has to exceed the full run up to the upper bound. The densest rule, every 47
    // minutes for 975 days, gives just under 30,000 occurrences.
    const auto all = expand(c.rule, c.start, c.zone, 100'000, std::nullopt, last);
    // A list cut short by the limit would make the trimmed expectation wrong, so the test stops
    // here instead of comparing against it.
    ASSERT_FALSE(all.limit_reached);
    // Comparing with >= matches the inclusive lower bound: an occurrence exactly at first is kept.
    std::vector<std::string> want;
    for (const auto& t : all.instants)
      if (t >= utc_text(first)) want.push_back(t);
    const auto bounded = expand(c.rule, c.start, c.zone, 100'000, first, last);
    EXPECT_EQ(bounded.instants, want);
    // Two empty lists would compare equal and prove nothing, so each rule must have occurrences
    // between the bounds.
    EXPECT_FALSE(want.empty());
  }
}

// Every minute of a window, kept when it is an occurrence of a rule made of
// FREQ (daily or finer), INTERVAL and lists of months, month days,
// weekdays, hours and minutes, worked out minute by minute from the start.
struct PlainRule {
  // The step size of FREQ. The walk compares it with 60 and 86400 to decide which smaller fields
  // come from the start, so other values do not fit this model.
  std::int64_t unit;  // seconds: 86400, 3600 or 60
  std::int64_t interval;
  // An empty list of months, month days or weekdays allows all of them. Empty hours or minutes do
  // the same only when FREQ steps through that field or a finer one; under a coarser FREQ they
  // mean the start's own hour or minute. Weekdays run from 1 to 7, with Sunday as 7.
  std::vector<int> months, month_days, weekdays /* 1 Monday */, hours, minutes;
};

// A slow reference that shares no code with the expander: it tests every minute from start up to,
// but not including, start + span. Over 400 days that is 576,000 minutes. It knows nothing of
// zones, so its results can be compared only with an expansion in UTC.
std::vector<std::string> occurrences_minute_by_minute(const PlainRule& r, date::local_seconds start, date::days span) {
  using namespace std::chrono;
  // An empty list lets every value through, which is how an absent BY part behaves for a field
  // that FREQ does not fix.
  const auto listed = [](const std::vector<int>& values, int v) {
    return values.empty() || std::find(values.begin(), values.end(), v) != values.end();
  };
  const auto start_hms = date::hh_mm_ss(start - date::floor<date::days>(start));
  std::vector<std::string> out;
  for (auto t = start; t < start + span; t += minutes(1)) {
    const auto day = date::floor<date::days>(t);
    const date::year_month_day ymd(day);
    const date::hh_mm_ss hms(t - day);
    // Date lists apply to every unit alike, so they are tested first and spare the step arithmetic
    // for days that cannot match.
    if (!listed(r.months, int(unsigned(ymd.month()))) || !listed(r.month_days, int(unsigned(ymd.day()))) ||
        !listed(r.weekdays, int(date::weekday(day).iso_encoding())))
      continue;
    const int h = int(hms.hours().count()), m = int(hms.minutes().count());
    // The rule's own unit must be a step of the interval from the start's;
    // the fields below it are the lists', or the start's when none.
    const auto unit_start = [&](date::local_seconds x) { return x - (x - day) % seconds(r.unit); };
    // Counts whole units between the unit holding the start and the unit holding t, so all minutes
    // of one hour share a count under an hourly rule. With INTERVAL=5 from midnight on 2 January,
    // 01:15 and 01:45 on 3 March are both 1465 hours on, which is 293 steps, and both are kept.
    const auto steps = (unit_start(t) - unit_start(start)).count() / r.unit;
    if (steps % r.interval != 0 || !listed(r.hours, h)) continue;
    // Under a daily or hourly rule the step does not choose the minute. It comes from the list, or
    // from the start when there is no list; without this test, every minute of a matching hour
    // would be kept.
    if (r.unit > 60 && !(r.minutes.empty() ? m == start_hms.minutes().count() : listed(r.minutes, m))) continue;
    // A minutely rule has already chosen its minutes by stepping, so the list can only remove
    // some, and an empty list removes none.
    if (r.unit == 60 && !listed(r.minutes, m)) continue;
    // Hourly and minutely steps reach their hours by themselves. A daily step covers the whole
    // day, so without an hour list it has to be held to the start's hour.
    if (r.unit == 86400 && r.hours.empty() && h != start_hms.hours().count()) continue;
    // Relabels the wall-clock count as a UTC instant without any conversion, which is correct
    // because the comparison runs in UTC.
    out.push_back(utc_text(date::sys_seconds(t.time_since_epoch())));
  }
  return out;
}

// Rules whose lists leave out every time or day their steps reach end at
// once with nothing, instead of walking period after period; sparse rules
// give the occurrences a minute-by-minute walk finds.
TEST(RecurrenceExpansion, RulesThatStepPastTheirListsAreEmptyOrSparseAsAPlainWalkFinds) {
  // Each rule is written twice, as text for the expander and as lists for the plain walk, and the
  // two must be changed together. In the second row, 00:24 and 10:24 are steps of 24 minutes from
  // midnight, but 10:36 is minute 636, or 26.5 steps, so the walk finds two occurrences a day. In
  // the last row, only 1 February 2024, 30 November 2024 and 1 February 2025 lie a multiple of
  // three days after the start.
  const struct {
    const char* rule;
    PlainRule plain;
    // The expected outcome within the window. When true, the rule is also expanded without an end.
    bool empty;
  } cases[] = {
      // Steps of 24 minutes from midnight reach minutes 0, 24, 48, 12, 36:
      // never :05 or :30.
      {"FREQ=MINUTELY;INTERVAL=24;BYHOUR=0,10;BYMINUTE=5,30", {60, 24, {}, {}, {}, {0, 10}, {5, 30}}, true},
      {"FREQ=MINUTELY;INTERVAL=24;BYHOUR=0,10;BYMINUTE=24,36", {60, 24, {}, {}, {}, {0, 10}, {24, 36}}, false},
      // Steps of 7 minutes reach midnight every 7th day: always a Tuesday.
      {"FREQ=MINUTELY;INTERVAL=7;BYHOUR=0;BYMINUTE=0;BYDAY=MO", {60, 7, {}, {}, {1}, {0}, {0}}, true},
      {"FREQ=MINUTELY;INTERVAL=7;BYHOUR=0;BYMINUTE=0;BYDAY=TU", {60, 7, {}, {}, {2}, {0}, {0}}, false},
      // Every 11th day at midnight, a Monday every 77 days.
      {"FREQ=MINUTELY;INTERVAL=11;BYHOUR=0;BYMINUTE=0;BYDAY=MO", {60, 11, {}, {}, {1}, {0}, {0}}, false},
      {"FREQ=HOURLY;INTERVAL=6;BYHOUR=3,9,15,21", {3600, 6, {}, {}, {}, {3, 9, 15, 21}, {}}, true},
      {"FREQ=HOURLY;INTERVAL=5;BYHOUR=1;BYMONTH=3;BYMINUTE=15,45", {3600, 5, {3}, {}, {}, {1}, {15, 45}}, false},
      {"FREQ=HOURLY;INTERVAL=10;BYMONTH=2;BYMONTHDAY=30", {3600, 10, {2}, {30}, {}, {}, {}}, true},
      {"FREQ=DAILY;INTERVAL=2;BYMONTH=4;BYMONTHDAY=31", {86400, 2, {4}, {31}, {}, {}, {}}, true},
      {"FREQ=DAILY;INTERVAL=3;BYMONTH=2,11;BYMONTHDAY=1,29,30", {86400, 3, {2, 11}, {1, 29, 30}, {}, {}, {}}, false},
  };
  // Midnight makes the step arithmetic in the cases start from zero, and the weekday decides which
  // of the weekday rules can ever match.
  const auto start = wall("20240102T000000");  // a Tuesday
  // Longer than a year, so every month and weekday named in the rules comes up. The 11-minute
  // rule, with a Monday midnight once in 77 days, first matches 55 days in, on 26 February 2024,
  // and has five occurrences in the window.
  const date::days span(400);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule);
    const auto want = occurrences_minute_by_minute(c.plain, start, span);
    // Checks the reference walk against the hand-written flag, so a mistake in the lists is
    // reported as such and not blamed on the expander.
    EXPECT_EQ(want.empty(), c.empty) << "the plain walk disagrees with the case";
    // The walk leaves out start + span while the expander's upper bound is inclusive. One second
    // less makes both windows end together, at 23:59:59Z on 4 February 2025.
    const auto window_end = date::sys_seconds((start + span).time_since_epoch()) - std::chrono::seconds(1);
    const auto got = expand(c.rule, "20240102T000000", "UTC", 100'000, std::nullopt, window_end);
    EXPECT_EQ(got.instants, want);
    EXPECT_FALSE(got.limit_reached);
    if (c.empty) {
      // Here no bound, COUNT or UNTIL can stop the expansion, and a single occurrence would reach
      // the limit of 1. Returning nothing with the limit unreached means the expander itself
      // settled that the rule has no occurrences.
      const auto endless = expand(c.rule, "20240102T000000", "UTC", 1);
      EXPECT_TRUE(endless.instants.empty());
      EXPECT_FALSE(endless.limit_reached) << "an empty rule is known to end";
    }
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::rrule_text
