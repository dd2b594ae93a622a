// The cut of a series at a split point and the re-anchoring of what follows.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "external_calendars/recurrence_split/boundary_split.h"
#include "external_calendars/recurrence_split/property_line.h"
#include "external_calendars/recurrence_split/recurrence_dates.h"
#include "external_calendars/recurrence_split/rule_fields.h"
#include "external_calendars/recurrence_split/successor_reanchor.h"
#include "external_calendars/recurrence_split/zone_clock.h"

namespace qim_app_shared::external_calendars::recurrence_split {
namespace {

using Lines = std::vector<std::string>;

// Returns a reference rather than a copy because the re-anchoring tests take its address for the
// zone pointer in ReanchorInput. The lookup result is unwrapped unchecked, so a table row may only
// use a zone name that require_zone accepts.
const date::time_zone& zone(const char* name) { return *require_zone(name).value(); }

// Takes UTC parts, not local ones, so each table row has to convert by hand: utc(2024, 1, 1, 8) is
// 09:00 in Berlin in winter, while 09:00 there in summer is hour 7.
RecurrenceSlot utc(int y, unsigned m, unsigned d, int h = 0, int mi = 0) {
  return slot_at(date::sys_days(date::year(y) / m / d) + std::chrono::hours(h) + std::chrono::minutes(mi));
}

// Every occurrence of `lines` anchored at `start` up to `horizon`.
std::set<RecurrenceSlot> occurrences(const Lines& lines, const RecurrenceSlot& start, const date::time_zone& z,
                                     bool all_day, const RecurrenceSlot& horizon) {
  // Inclusions and exclusions are gathered apart and subtracted at the end, so the order of the
  // lines has no effect. Being sets, they also collapse a slot that both a rule and an explicit
  // date produce.
  std::set<RecurrenceSlot> in, out;
  for (const auto& line : lines) {
    const auto cut = cut_property_line(line).value();
    // Whatever is neither RRULE nor RDATE counts as an exclusion, so a misspelt property name
    // would silently remove slots instead of adding them.
    auto& into = (cut.name == "RRULE" || cut.name == "RDATE") ? in : out;
    if (cut.name == "RRULE" || cut.name == "EXRULE") {
      const auto rule = check_rule(parse_rule_fields(cut.value).value(), start, z, all_day);
      // EXPECT is used because ASSERT needs a function returning void. The test therefore
      // continues after a failure here, and the line text in the message tells which rule was
      // refused.
      EXPECT_TRUE(rule) << line;
      // The horizon is what ends a rule without COUNT or UNTIL, such as a plain FREQ=DAILY. Both
      // sides of a comparison must use the same horizon, or their tails would differ.
      const auto got = expand_rule(*rule, std::nullopt, horizon, 20'000).value();
      into.insert(got.slots.begin(), got.slots.end());
    } else {
      const auto got = parse_recurrence_dates(cut.head, cut.value, z, all_day);
      EXPECT_TRUE(got) << line;
      // Explicit dates are not bounded by the parser, so they are cut at the same horizon as the
      // rules; a slot exactly on it is kept.
      for (const auto& s : *got)
        if (s <= horizon) into.insert(s);
    }
  }
  // The start is not added on its own: a slot counts only if some line yields it, so lines holding
  // nothing but EXDATE give an empty set.
  for (const auto& s : out) in.erase(s);
  return in;
}

// Compares the exact text of the split, field order included, so a change that keeps the same
// occurrences but writes them differently fails here too.
TEST(RecurrenceBoundarySplit, GivesTheDocumentedLines) {
  const RecurrenceSlot start = utc(2024, 1, 1, 8);      // Monday 09:00 Berlin
  const RecurrenceSlot boundary = utc(2024, 1, 15, 8);  // two weeks later
  // The source list runs parallel to successor: entry i is the original line that successor line i
  // came from. A line with nothing left after the boundary drops out of both, which is why some
  // rows expect two empty lists.
  struct Case {
    Lines lines;
    Lines trimmed, successor, source;
  };
  // In the first row 1 and 8 January precede the boundary, so COUNT=10 becomes 2 and 8, and the
  // successor gets its time and weekday written out. In the second, every third week gives 1 and
  // 22 January, so the boundary, there only through its RDATE, is off the interval and the four
  // remaining dates are listed instead of a rule. In the last, the six weeks end on 5 February, so
  // of the exclusions on 22 January, 12 February and later only the first is written.
  const std::vector<Case> cases = {
      {{"RRULE:FREQ=WEEKLY;COUNT=10"},
       {"RRULE:FREQ=WEEKLY;COUNT=2"},
       {"RRULE:FREQ=WEEKLY;COUNT=8;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYDAY=MO"},
       {"RRULE:FREQ=WEEKLY;COUNT=10"}},
      {{"RRULE:FREQ=WEEKLY;INTERVAL=3;UNTIL=20240401T000000Z", "RDATE:20240115T080000Z"},
       {"RRULE:FREQ=WEEKLY;INTERVAL=3;COUNT=1"},
       {"RDATE:20240122T080000Z,20240212T080000Z,20240304T080000Z,20240325T080000Z", "RDATE:20240115T080000Z"},
       {"RRULE:FREQ=WEEKLY;INTERVAL=3;UNTIL=20240401T000000Z", "RDATE:20240115T080000Z"}},
      {{"EXDATE:20240108T080000Z,20240122T080000Z"},
       {"EXDATE:20240108T080000Z"},
       {"EXDATE:20240122T080000Z"},
       {"EXDATE:20240108T080000Z,20240122T080000Z"}},
      {{"RRULE:FREQ=DAILY;COUNT=5"}, {"RRULE:FREQ=DAILY;COUNT=5"}, {}, {}},
      {{"RRULE:FREQ=DAILY;UNTIL=20240105T235959Z"}, {"RRULE:FREQ=DAILY;COUNT=5"}, {}, {}},
      {{"RRULE:FREQ=MONTHLY;BYMONTHDAY=20", "RDATE;TZID=Europe/Berlin:20240110T090000,20240115T090000"},
       {"RDATE;TZID=Europe/Berlin:20240110T090000"},
       {"RRULE:FREQ=MONTHLY;BYMONTHDAY=20;BYHOUR=9;BYMINUTE=0;BYSECOND=0",
        "RDATE;TZID=Europe/Berlin:20240115T090000"},
       {"RRULE:FREQ=MONTHLY;BYMONTHDAY=20", "RDATE;TZID=Europe/Berlin:20240110T090000,20240115T090000"}},
      // An endless EXRULE off its interval is bounded by the series' end.
      {{"RRULE:FREQ=WEEKLY;COUNT=6", "EXRULE:FREQ=WEEKLY;INTERVAL=3"},
       {"RRULE:FREQ=WEEKLY;COUNT=2", "EXRULE:FREQ=WEEKLY;INTERVAL=3;COUNT=1"},
       {"RRULE:FREQ=WEEKLY;COUNT=4;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYDAY=MO", "EXDATE:20240122T080000Z"},
       {"RRULE:FREQ=WEEKLY;COUNT=6", "EXRULE:FREQ=WEEKLY;INTERVAL=3"}},
  };
  for (const auto& c : cases) {
    // The first line names the row, so no row may have an empty list of lines.
    SCOPED_TRACE(c.lines.front());
    const auto got = split_recurrence_at(c.lines, start, boundary, zone("Europe/Berlin"), false);
    ASSERT_TRUE(got) << got.error().message;
    EXPECT_EQ(got->trimmed, c.trimmed);
    EXPECT_EQ(got->successor, c.successor);
    EXPECT_EQ(got->source, c.source);
  }
}

// Each row must be refused with its exact message. Where a row breaks more than one condition, the
// expected text also fixes which check runs first: "garbage" split at its own start reports the
// boundary, not the malformed line.
TEST(RecurrenceBoundarySplit, RefusesWhatCannotBeCut) {
  struct Case {
    Lines lines;
    RecurrenceSlot start, boundary;
    bool all_day;
    const char* error;
  };
  const RecurrenceSlot start = utc(2024, 1, 1, 8);
  // Several rows turn on size or alignment. Every second month from 1 January skips 1 February,
  // and the endless remainder cannot be listed as dates. A secondly rule passes 86,400 occurrences
  // in the one day before the boundary. Every seven minutes from 08:00 does not reach 08:01, so
  // the 19,999 occurrences left would each need a date. The third member set to 5 in the second
  // row makes a slot finer than a second.
  const std::vector<Case> cases = {
      {{"garbage"}, start, start, false, "The first occurrence must use All events"},
      {{"RRULE:FREQ=DAILY"}, start, {utc(2024, 1, 3).date, 0, 5}, false, "Recurrence slots must have whole-second precision"},
      {{"RRULE:FREQ=DAILY"}, utc(2024, 1, 1), utc(2024, 1, 3, 1), true, "All-day recurrence slots must start at midnight"},
      {Lines(65, "RDATE:20240110T080000Z"), start, utc(2024, 1, 8, 8), false, "Too many recurrence properties"},
      {{"RRULE;X-NAME=1:FREQ=DAILY"}, start, utc(2024, 1, 8, 8), false, "Unsupported recurrence rule parameters"},
      {{"X-FOO:1"}, start, utc(2024, 1, 8, 8), false, "Unsupported recurrence property: X-FOO"},
      {{"RRULE:FREQ=DAILY;BYHOUR=10"}, utc(2024, 1, 1), utc(2024, 1, 8), true, "All-day recurrence must use date-based rules"},
      {{"RRULE:FREQ=HOURLY;COUNT=3"}, utc(2024, 1, 1), utc(2024, 1, 8), true, "All-day recurrence must use date-based rules"},
      {{"RRULE:FREQ=MONTHLY;INTERVAL=2"}, start, utc(2024, 2, 1, 8), false,
       "This split needs a separately anchored recurrence rule; its interval cannot be re-anchored safely"},
      {{"RRULE:FREQ=SECONDLY"}, start, utc(2024, 1, 2, 8), false, "This series exceeds the safe split calculation limit"},
      {{"RRULE:FREQ=MINUTELY;INTERVAL=7;COUNT=20000"}, start, utc(2024, 1, 1, 8, 1), false,
       "Too many explicit recurrence dates after split"},
      {{"RRULE:FREQ=DAILY;INTERVAL=0;COUNT=3"}, start, utc(2024, 1, 2, 8), false,
       "Recurrence interval must be a whole number of at least 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // The zone is Berlin for the all-day rows as well; their slots are still given as midnight in
    // UTC, and the 01:00 boundary is refused for not being so.
    const auto got = split_recurrence_at(c.lines, c.start, c.boundary, zone("Europe/Berlin"), c.all_day);
    ASSERT_FALSE(got);
    EXPECT_EQ(got.error().message, c.error);
  }
}

// Cutting a series and re-anchoring the part after the cut at the cut itself
// must keep every occurrence exactly once.
TEST(RecurrenceBoundarySplit, TrimmedAndSuccessorCoverTheMasterExactlyOnce) {
  // The start anchors the master and the trimmed part, the boundary anchors the successor, and the
  // horizon must lie beyond the boundary so that something remains to compare after the cut.
  struct Series {
    const char* name;
    Lines lines;
    const char* zone;
    bool all_day;
    RecurrenceSlot start, boundary, horizon;
  };
  // Starts and boundaries name the same local time, so their UTC hours differ across a clock
  // change: 15:00 on 31 January and 14:00 on 31 May are both 10:00 in New York. The hourly row
  // goes from 21:00 to 06:00 in Berlin, three steps of three hours on the clock although only
  // eight hours pass. The leap-day row needs its far horizon because five occurrences on 29
  // February last until 2040.
  const std::vector<Series> table = {
      {"weekly count", {"RRULE:FREQ=WEEKLY;COUNT=10", "EXDATE:20240129T080000Z"}, "Europe/Berlin", false,
       utc(2024, 1, 1, 8), utc(2024, 1, 15, 8), utc(2025, 1, 1)},
      {"daily endless over DST", {"RRULE:FREQ=DAILY"}, "Europe/Berlin", false, utc(2024, 3, 25, 8),
       utc(2024, 3, 29, 8), utc(2024, 4, 20)},
      {"monthly until", {"RRULE:FREQ=MONTHLY;UNTIL=20241231T000000Z"}, "America/New_York", false,
       utc(2024, 1, 31, 15), utc(2024, 5, 31, 14), utc(2025, 6, 1)},
      {"yearly count", {"RRULE:FREQ=YEARLY;COUNT=5"}, "Asia/Tokyo", false, utc(2024, 2, 29, 1),
       utc(2028, 2, 29, 1), utc(2060, 1, 1)},
      {"hourly interval", {"RRULE:FREQ=HOURLY;INTERVAL=3;COUNT=30"}, "Europe/Berlin", false, utc(2024, 3, 30, 20),
       utc(2024, 3, 31, 4), utc(2024, 4, 10)},
      {"minutely", {"RRULE:FREQ=MINUTELY;INTERVAL=15;COUNT=100"}, "UTC", false, utc(2024, 1, 1, 8),
       utc(2024, 1, 1, 11), utc(2024, 1, 3)},
      {"weekly unaligned with dates", {"RRULE:FREQ=WEEKLY;INTERVAL=3;UNTIL=20240401T000000Z", "RDATE:20240115T080000Z"},
       "Europe/Berlin", false, utc(2024, 1, 1, 8), utc(2024, 1, 15, 8), utc(2025, 1, 1)},
      {"weekly two days with exclusions",
       {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE;COUNT=12", "EXRULE:FREQ=WEEKLY;INTERVAL=3", "EXDATE:20240117T080000Z"},
       "Europe/Berlin", false, utc(2024, 1, 1, 8), utc(2024, 1, 10, 8), utc(2025, 1, 1)},
      {"all-day weekly until", {"RRULE:FREQ=WEEKLY;UNTIL=20240401"}, "UTC", true, utc(2024, 1, 3),
       utc(2024, 2, 7), utc(2025, 1, 1)},
      {"all-day daily endless", {"RRULE:FREQ=DAILY;INTERVAL=2", "EXDATE;VALUE=DATE:20240109,20240103"}, "UTC", true,
       utc(2024, 1, 1), utc(2024, 1, 7), utc(2024, 3, 1)},
      {"daily on the first and last of the month", {"RRULE:FREQ=DAILY;BYMONTHDAY=1,-1;COUNT=10"}, "Australia/Sydney",
       false, utc(2024, 1, 30, 21), utc(2024, 3, 30, 21), utc(2025, 1, 1)},
      {"weekly second of three days", {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE,FR;BYSETPOS=2"}, "Europe/London", false,
       utc(2024, 1, 3, 10), utc(2024, 4, 3, 9), utc(2024, 6, 1)},
      {"monthly last weekday", {"RRULE:FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1;UNTIL=20241231T000000Z"},
       "America/New_York", false, utc(2024, 1, 31, 14), utc(2024, 5, 31, 13), utc(2025, 6, 1)},
      // Split at the occurrence whose rule time the spring change skips.
      {"London monthly at the clock change", {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=6"}, "Europe/London",
       false, utc(2024, 10, 27, 0, 30), utc(2026, 3, 29, 1, 30), utc(2030, 1, 1)},
      // Split before an excluded occurrence whose rule time the change skips.
      {"New York daily over an excluded gap", {"RRULE:FREQ=DAILY;COUNT=20", "EXDATE:20250309T073000Z"},
       "America/New_York", false, utc(2025, 3, 1, 7, 30), utc(2025, 3, 5, 7, 30), utc(2025, 4, 1)},
  };
  for (const auto& s : table) {
    SCOPED_TRACE(s.name);
    const auto& z = zone(s.zone);
    const auto split = split_recurrence_at(s.lines, s.start, s.boundary, z, s.all_day);
    ASSERT_TRUE(split) << split.error().message;
    // The expected slots come from expanding the uncut lines with the same helper, so the table
    // needs no hand-written occurrences.
    const auto master = occurrences(s.lines, s.start, z, s.all_day, s.horizon);
    const auto trimmed = occurrences(split->trimmed, s.start, z, s.all_day, s.horizon);

    // The boundary is passed both as the boundary and as the first occurrence, which makes the
    // shift zero: whatever moves here is an error of the split or the re-anchoring, not an edit by
    // the user.
    const auto reanchored = reanchor_successor_recurrence(
        {split->successor, split->source, s.start, s.boundary, s.boundary, &z, s.all_day, s.all_day});
    ASSERT_TRUE(reanchored) << reanchored.error().message;
    // The successor is expanded from the boundary, not from the master's start, because its COUNT
    // covers only the occurrences from there on.
    const auto successor = occurrences(*reanchored, s.boundary, z, s.all_day, s.horizon);

    std::set<RecurrenceSlot> before, after;
    // The slot at the boundary itself belongs to the second half, so the trimmed part must not
    // contain it.
    for (const auto& slot : master) (slot < s.boundary ? before : after).insert(slot);
    // Without this, a boundary past the end of the series would let two empty sets compare equal
    // and the row would prove nothing.
    EXPECT_FALSE(after.empty());
    // The two halves share no slot and together make up the master, so these two equalities rule
    // out both a lost and a doubled occurrence.
    EXPECT_EQ(trimmed, before);
    EXPECT_EQ(successor, after);

    // A zero shift changes no rule field and only merges the date lines.
    const auto again = reanchor_successor_recurrence(
        {*reanchored, *reanchored, s.boundary, s.boundary, s.boundary, &z, s.all_day, s.all_day});
    ASSERT_TRUE(again) << again.error().message;
    // The lines serve as their own source here and the master's start is the boundary. Fields that
    // were added before now count as written in the source, and the output must be a fixed point.
    EXPECT_EQ(*again, *reanchored);
  }
}

TEST(RecurrenceReanchor, AClockChangeMovesOnlyTheOccurrenceItSkips) {
  // A rule's time that a spring-forward change skips shows later on the clock
  // on that one occurrence; the series' other occurrences keep the rule's
  // time. A split at such an occurrence, or over one, keeps them all where the
  // master had them; moving the first occurrence moves the rest by the
  // distance the user sees, unless only the rule's time can bring the
  // successor's rule onto the new start.
  struct Case {
    // The name goes into the trace because several rows share the same lines and differ only in
    // where the first occurrence lands.
    const char* name;
    Lines lines;
    const char* zone;
    // The cut falls at boundary; first is where the successor is made to begin. They are equal in
    // the rows where the user moved nothing.
    RecurrenceSlot start, boundary, first;
    Lines trimmed, successor;
    std::vector<RecurrenceSlot> occurrences;  // of the successor, from its first occurrence
  };
  // Starting at 01:30 local time on 27 October 2024, this falls on the last Sundays of October and
  // March. On 29 March 2026 the clock jumps from 01:00 to 02:00, so the fourth occurrence shows as
  // 02:30, which is 01:30 UTC.
  const Lines london_monthly{"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=6"};
  // October 2024, March 2025 and October 2025 come before the boundary, which leaves three of the
  // six for the successor.
  const Lines london_trimmed{"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3"};
  // Moved a quarter hour, the London rule becomes 01:45, which the gap shows as 02:45, the
  // requested start. Moved an hour, 02:30 would be a real time that day and miss the requested
  // 03:30, so the rule takes 03:30 itself. In New York the exclusion at 01:30 on 9 March moves to
  // 02:30, is skipped to 03:30, and so is written as 07:30 UTC. The yearly row starts in a gap
  // already, so its rule time is the 03:30 shown. The Sydney rows expect SU because the weekday is
  // local, though the UTC date is a Saturday.
  const std::vector<Case> cases = {
      {"London, boundary in the gap",
       london_monthly,
       "Europe/London",
       utc(2024, 10, 27, 0, 30),
       utc(2026, 3, 29, 1, 30),
       utc(2026, 3, 29, 1, 30),
       london_trimmed,
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=1;BYMINUTE=30;BYSECOND=0"},
       {utc(2026, 3, 29, 1, 30), utc(2026, 10, 25, 0, 30), utc(2027, 3, 28, 1, 30)}},
      {"London, exclusions after a boundary in the gap",
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=6", "EXDATE:20261025T003000Z,20270328T013000Z"},
       "Europe/London",
       utc(2024, 10, 27, 0, 30),
       utc(2026, 3, 29, 1, 30),
       utc(2026, 3, 29, 1, 30),
       london_trimmed,
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=1;BYMINUTE=30;BYSECOND=0",
        "EXDATE:20261025T003000Z,20270328T013000Z"},
       {utc(2026, 3, 29, 1, 30)}},
      // 02:30 exists that day, so only the new time itself can be the
      // rule's time there.
      {"London, boundary in the gap moved an hour later",
       london_monthly,
       "Europe/London",
       utc(2024, 10, 27, 0, 30),
       utc(2026, 3, 29, 1, 30),
       utc(2026, 3, 29, 2, 30),
       london_trimmed,
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=3;BYMINUTE=30;BYSECOND=0"},
       {utc(2026, 3, 29, 2, 30), utc(2026, 10, 25, 3, 30), utc(2027, 3, 28, 2, 30)}},
      {"London, boundary in the gap moved a quarter hour later",
       london_monthly,
       "Europe/London",
       utc(2024, 10, 27, 0, 30),
       utc(2026, 3, 29, 1, 30),
       utc(2026, 3, 29, 1, 45),
       london_trimmed,
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=1;BYMINUTE=45;BYSECOND=0"},
       {utc(2026, 3, 29, 1, 45), utc(2026, 10, 25, 0, 45), utc(2027, 3, 28, 1, 45)}},
      {"London, boundary in the gap moved before the gap",
       london_monthly,
       "Europe/London",
       utc(2024, 10, 27, 0, 30),
       utc(2026, 3, 29, 1, 30),
       utc(2026, 3, 29, 0, 30),
       london_trimmed,
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=0;BYMINUTE=30;BYSECOND=0"},
       {utc(2026, 3, 29, 0, 30), utc(2026, 10, 24, 23, 30), utc(2027, 3, 28, 0, 30)}},
      {"London, boundary in the repeated hour",
       {"RRULE:FREQ=DAILY;COUNT=5"},
       "Europe/London",
       utc(2024, 10, 25, 0, 30),
       utc(2024, 10, 27, 0, 30),
       utc(2024, 10, 27, 0, 30),
       {"RRULE:FREQ=DAILY;COUNT=2"},
       {"RRULE:FREQ=DAILY;COUNT=3;BYHOUR=1;BYMINUTE=30;BYSECOND=0"},
       {utc(2024, 10, 27, 0, 30), utc(2024, 10, 28, 1, 30), utc(2024, 10, 29, 1, 30)}},
      {"New York, the gap's occurrence excluded after the boundary",
       {"RRULE:FREQ=DAILY;COUNT=12", "EXDATE:20250309T073000Z"},
       "America/New_York",
       utc(2025, 3, 1, 7, 30),
       utc(2025, 3, 5, 7, 30),
       utc(2025, 3, 5, 7, 30),
       {"RRULE:FREQ=DAILY;COUNT=4"},
       {"RRULE:FREQ=DAILY;COUNT=8;BYHOUR=2;BYMINUTE=30;BYSECOND=0", "EXDATE:20250309T073000Z"},
       {utc(2025, 3, 5, 7, 30), utc(2025, 3, 6, 7, 30), utc(2025, 3, 7, 7, 30), utc(2025, 3, 8, 7, 30),
        utc(2025, 3, 10, 6, 30), utc(2025, 3, 11, 6, 30), utc(2025, 3, 12, 6, 30)}},
      {"New York, moved an hour later onto the gap's excluded occurrence",
       {"RRULE:FREQ=DAILY;COUNT=12", "EXDATE:20250309T063000Z"},
       "America/New_York",
       utc(2025, 3, 1, 6, 30),
       utc(2025, 3, 5, 6, 30),
       utc(2025, 3, 5, 7, 30),
       {"RRULE:FREQ=DAILY;COUNT=4"},
       {"RRULE:FREQ=DAILY;COUNT=8;BYHOUR=2;BYMINUTE=30;BYSECOND=0", "EXDATE:20250309T073000Z"},
       {utc(2025, 3, 5, 7, 30), utc(2025, 3, 6, 7, 30), utc(2025, 3, 7, 7, 30), utc(2025, 3, 8, 7, 30),
        utc(2025, 3, 10, 6, 30), utc(2025, 3, 11, 6, 30), utc(2025, 3, 12, 6, 30)}},
      {"New York, every occurrence in the gap",
       {"RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;COUNT=4"},
       "America/New_York",
       utc(2024, 3, 10, 7, 30),
       utc(2025, 3, 9, 7, 30),
       utc(2025, 3, 9, 7, 30),
       {"RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;COUNT=1"},
       {"RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU;COUNT=3;BYHOUR=3;BYMINUTE=30;BYSECOND=0"},
       {utc(2025, 3, 9, 7, 30), utc(2026, 3, 8, 7, 30), utc(2027, 3, 14, 7, 30)}},
      {"Sydney, boundary in the gap",
       {"RRULE:FREQ=WEEKLY;COUNT=4"},
       "Australia/Sydney",
       utc(2024, 9, 21, 16, 30),
       utc(2024, 10, 5, 16, 30),
       utc(2024, 10, 5, 16, 30),
       {"RRULE:FREQ=WEEKLY;COUNT=2"},
       {"RRULE:FREQ=WEEKLY;COUNT=2;BYHOUR=2;BYMINUTE=30;BYSECOND=0;BYDAY=SU"},
       {utc(2024, 10, 5, 16, 30), utc(2024, 10, 12, 15, 30)}},
      {"Sydney, boundary in the repeated hour",
       {"RRULE:FREQ=WEEKLY;COUNT=4"},
       "Australia/Sydney",
       utc(2024, 3, 23, 15, 30),
       utc(2024, 4, 6, 15, 30),
       utc(2024, 4, 6, 15, 30),
       {"RRULE:FREQ=WEEKLY;COUNT=2"},
       {"RRULE:FREQ=WEEKLY;COUNT=2;BYHOUR=2;BYMINUTE=30;BYSECOND=0;BYDAY=SU"},
       {utc(2024, 4, 6, 15, 30), utc(2024, 4, 13, 16, 30)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto& z = zone(c.zone);
    const auto split = split_recurrence_at(c.lines, c.start, c.boundary, z, false);
    ASSERT_TRUE(split) << split.error().message;
    // Checked before re-anchoring, because where the user puts the first occurrence must have no
    // influence on the part before the cut.
    EXPECT_EQ(split->trimmed, c.trimmed);
    const auto reanchored =
        reanchor_successor_recurrence({split->successor, split->source, c.start, c.boundary, c.first, &z, false, false});
    ASSERT_TRUE(reanchored) << reanchored.error().message;
    // The text shows which rule time was chosen; the expansion below shows that this time really
    // yields the slots around the clock change.
    EXPECT_EQ(*reanchored, c.successor);
    // The anchor is the moved first occurrence, and the horizon lies after the last expected slot
    // of every row, so a surplus occurrence before 2030 would show up.
    const auto got = occurrences(*reanchored, c.first, z, false, utc(2030, 1, 1));
    // The set iterates in ascending order, so each row must list its slots in that order and
    // without repeats.
    EXPECT_EQ(std::vector<RecurrenceSlot>(got.begin(), got.end()), c.occurrences);
  }
}

// Calls the re-anchoring directly with hand-written successor and source lines, so it can also
// cover inputs that no split produces, such as lists of unequal length.
TEST(RecurrenceReanchor, MovesTheSuccessorToItsFirstOccurrence) {
  struct Case {
    const char* name;
    // The lists are matched by position. A rule needs a rule of the same kind at its index, so an
    // EXRULE does not serve as the source of an RRULE.
    Lines successor, source;
    RecurrenceSlot master_start, boundary, first;
    const char* zone;
    // The first flag tells how the master's slots are to be read, the second how the successor's
    // lines are to be written; they differ when the user switches between timed and all-day.
    bool series_all_day, successor_all_day;
    Lines want;
    const char* error;
  };
  // The hour, minute, second and weekday are the parts a split adds from the start; the source
  // below lacks them, which marks them as free to be recomputed.
  const Lines weekly{"RRULE:FREQ=WEEKLY;COUNT=8;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYDAY=MO", "EXDATE:20240122T080000Z"};
  const Lines weekly_source{"RRULE:FREQ=WEEKLY;COUNT=10", "EXDATE:20240108T080000Z,20240122T080000Z"};
  // From 15 January 09:00 to 16 January 10:30 the shift is 25 hours 30 minutes: MO becomes TU and
  // the exclusion of 22 January 08:00 UTC becomes 23 January 09:30. MO,WE stays in the next row
  // because its source has it. UNTIL turns into the local day or that day's last second, 22:59:59
  // UTC on 30 March in Berlin. An RDATE at 02:30 on 30 March moved by one day hits the gap and is
  // refused, since no rule places it.
  const std::vector<Case> cases = {
      {"moved a day and a half hour later", weekly, weekly_source, utc(2024, 1, 1, 8), utc(2024, 1, 15, 8),
       utc(2024, 1, 16, 9, 30), "Europe/Berlin", false, false,
       {"RRULE:FREQ=WEEKLY;COUNT=8;BYHOUR=10;BYMINUTE=30;BYSECOND=0;BYDAY=TU", "EXDATE:20240123T093000Z"}, ""},
      {"source parts kept", {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE;BYHOUR=9;BYMINUTE=0;BYSECOND=0"},
       {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE"}, utc(2024, 1, 1, 8), utc(2024, 1, 15, 8), utc(2024, 1, 16, 8),
       "Europe/Berlin", false, false, {"RRULE:FREQ=WEEKLY;BYDAY=MO,WE;BYHOUR=9;BYMINUTE=0;BYSECOND=0"}, ""},
      {"dates merged after rules",
       {"RDATE:20240301T080000Z,20240201T080000Z", "RRULE:FREQ=DAILY;COUNT=3;BYHOUR=9;BYMINUTE=0;BYSECOND=0",
        "RDATE;TZID=Europe/Berlin:20240201T090000"},
       {"RDATE:x", "RRULE:FREQ=DAILY;COUNT=9", "RDATE:y"}, utc(2024, 1, 1, 8), utc(2024, 1, 15, 8),
       utc(2024, 1, 15, 8), "Europe/Berlin", false, false,
       {"RRULE:FREQ=DAILY;COUNT=3;BYHOUR=9;BYMINUTE=0;BYSECOND=0", "RDATE:20240201T080000Z,20240301T080000Z"}, ""},
      {"timed made all-day", {"RRULE:FREQ=WEEKLY;UNTIL=20240331T215959Z;BYHOUR=9;BYMINUTE=0;BYSECOND=0;BYDAY=MO", "EXDATE:20240122T080000Z"},
       {"RRULE:FREQ=WEEKLY;UNTIL=20240331T215959Z", "EXDATE:20240122T080000Z"}, utc(2024, 1, 1, 8),
       utc(2024, 1, 15, 8), utc(2024, 1, 15), "Europe/Berlin", false, true,
       {"RRULE:FREQ=WEEKLY;UNTIL=20240331;BYDAY=MO", "EXDATE;VALUE=DATE:20240122"}, ""},
      {"all-day made timed", {"RRULE:FREQ=DAILY;UNTIL=20240330"}, {"RRULE:FREQ=DAILY;UNTIL=20240330"},
       utc(2024, 3, 1), utc(2024, 3, 10), utc(2024, 3, 10, 9), "Europe/Berlin", true, false,
       {"RRULE:FREQ=DAILY;UNTIL=20240330T225959Z"}, ""},
      // The spring gap's occurrence made all-day keeps its day, and so do
      // the dates after it.
      {"timed made all-day at a boundary in the gap",
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3;BYHOUR=1;BYMINUTE=30;BYSECOND=0", "EXDATE:20261025T003000Z"},
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=6", "EXDATE:20261025T003000Z"}, utc(2024, 10, 27, 0, 30),
       utc(2026, 3, 29, 1, 30), utc(2026, 3, 29), "Europe/London", false, true,
       {"RRULE:FREQ=MONTHLY;BYDAY=-1SU;BYMONTH=3,10;COUNT=3", "EXDATE;VALUE=DATE:20261025"}, ""},
      {"shifted date lands in a gap", {"RDATE:20240330T013000Z"}, {"RDATE:20240330T013000Z"}, utc(2024, 3, 1, 0, 30),
       utc(2024, 3, 10, 0, 30), utc(2024, 3, 11, 0, 30), "Europe/Berlin", false, false, {},
       "Edited recurrence date falls in a daylight-saving gap"},
      {"lost sources", weekly, {weekly_source[0]}, utc(2024, 1, 1, 8), utc(2024, 1, 15, 8), utc(2024, 1, 15, 8),
       "Europe/Berlin", false, false, {}, "Recurrence split lost its source properties"},
      {"rule without its source", {"RRULE:FREQ=DAILY"}, {"EXRULE:FREQ=DAILY"}, utc(2024, 1, 1, 8),
       utc(2024, 1, 15, 8), utc(2024, 1, 15, 8), "Europe/Berlin", false, false, {},
       "The recurrence rule's source is missing"},
      {"empty", {}, {}, utc(2024, 1, 1, 8), utc(2024, 1, 15, 8), utc(2024, 1, 15, 8), "Europe/Berlin", false, false,
       {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = reanchor_successor_recurrence({c.successor, c.source, c.master_start, c.boundary, c.first,
                                                    &zone(c.zone), c.series_all_day, c.successor_all_day});
    // An empty error text means the row must succeed, so want is compared only then; the last row
    // thus expects success with no lines at all.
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
