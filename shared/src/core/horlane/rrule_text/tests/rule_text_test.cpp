/*
 * Table-driven checks of the conversion between a simple repeat choice (frequency, interval, local
 * end time) and recurrence rule text. A local end is first resolved to UTC milliseconds, the
 * writer puts that instant into UNTIL, and the reader turns it back into local time in the zone it
 * is given. The tests share no state; the last one chains all three steps, so it depends on the
 * behaviour the earlier ones pin down separately.
 */
#include "core/horlane/rrule_text/rule_text.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane::rrule_text {
namespace {

// Surrounding spaces and ASCII case are ignored, but the rest must be a whole word. Blank text
// yields no value, which is distinct from the explicit word NEVER yielding kNever.
TEST(RepeatFrequency, ParsesWholeWordsOnly) {
  const struct {
    const char* text;
    std::optional<Frequency> code;
  } cases[] = {
      {" weekly ", kWeekly}, {"Daily", kDaily},          {"NEVER", kNever},
      {"yearly", kYearly},   {"", std::nullopt},         {"   ", std::nullopt},
      {"WEEK", std::nullopt}, {"WEEKLY;", std::nullopt}, {"BIWEEKLY", std::nullopt},
      {"da\xC4\xB1ly", std::nullopt},  // dotless i is not folded
  };
  for (const auto& c : cases) EXPECT_EQ(parse_repeat_frequency(c.text), c.code) << c.text;
}

// The lower bound depends on the frequency: 5 minutes is raised to 30, while a daily 0 becomes 1.
// Yearly 5000 is cut to 999. INTERVAL is written even when it is 1.
TEST(RepeatRuleWriter, ClampsIntervalAndFormatsUntil) {
  const struct {
    Frequency frequency;
    std::uint32_t interval;
    std::optional<std::int64_t> until_ms;
    const char* rule;
  } cases[] = {
      {kWeekly, 2, std::nullopt, "FREQ=WEEKLY;INTERVAL=2"},
      {kMinutely, 5, std::nullopt, "FREQ=MINUTELY;INTERVAL=30"},
      {kDaily, 0, std::nullopt, "FREQ=DAILY;INTERVAL=1"},
      {kYearly, 5000, std::nullopt, "FREQ=YEARLY;INTERVAL=999"},
      // 2026-12-30T23:00:00.999Z: seconds round towards the past.
      {kMonthly, 1, 1798671600999, "FREQ=MONTHLY;INTERVAL=1;UNTIL=20261230T230000Z"},
      // One millisecond before the epoch is the last second of 1969.
      {kDaily, 1, -1, "FREQ=DAILY;INTERVAL=1;UNTIL=19691231T235959Z"},
  };
  // The -1 row needs division that rounds down: -1 ms becomes second -1, or 23:59:59. Truncation
  // towards zero would give second 0 and write 19700101T000000Z.
  for (const auto& c : cases)
    EXPECT_EQ(write_repeat_rule(c.frequency, c.interval, c.until_ms), c.rule);
}

TEST(RepeatUntil, ResolvesLocalTimesInTheZone) {
  const struct {
    LocalDateTime local;
    const char* zone;
    std::optional<std::int64_t> ms;
    // Compared just when ms is empty; the {} in successful rows is a filler.
    UntilError error;
  } cases[] = {
      // UTC+1 in winter.
      {{2026, 12, 31, 0, 0}, "Europe/Paris", 1798671600000, {}},
      // Inside the spring-forward gap.
      {{2026, 3, 29, 2, 30}, "Europe/Berlin", std::nullopt, UntilError::Skipped},
      // Twice in autumn: the earlier (summer-time) instant, 00:30Z.
      {{2026, 10, 25, 2, 30}, "Europe/Berlin", 1792888200000, {}},
      {{2026, 4, 31, 9, 0}, "UTC", std::nullopt, UntilError::Invalid},
      {{2026, 4, 30, 24, 0}, "UTC", std::nullopt, UntilError::Invalid},
      // An unknown zone reads as UTC.
      {{1970, 1, 1, 0, 1}, "Mars/Olympus", 60000, {}},
  };
  for (const auto& c : cases) {
    auto got = until_local_to_utc_ms(c.local, c.zone);
    if (c.ms) {
      ASSERT_TRUE(got.has_value()) << c.zone;
      EXPECT_EQ(*got, *c.ms) << c.zone;
    } else {
      ASSERT_FALSE(got.has_value()) << c.zone;
      EXPECT_EQ(got.error(), c.error) << c.zone;
    }
  }
}

// A row that is not editable may still report its frequency, as the BYDAY row does. Interval 2000
// is clamped to 999, but 99999999999, like x, falls back to 1. With FREQ given twice the last one
// wins. The prefix is accepted as RRULE: or rrule:, not in mixed case.
TEST(RepeatRuleReader, UnderstandsOnlyWhatTheEditorCanRewrite) {
  const struct {
    const char* text;
    const char* zone;
    bool editable;
    Frequency frequency;
    std::uint32_t interval;
    std::optional<LocalDateTime> until;
  } cases[] = {
      {"RRULE:FREQ=WEEKLY;INTERVAL=2000", "UTC", true, kWeekly, 999, std::nullopt},
      {"FREQ=DAILY;BYDAY=MO", "UTC", false, kDaily, 1, std::nullopt},
      {"INTERVAL=3", "UTC", false, kNever, 1, std::nullopt},
      {"rrule: freq = monthly ; until = 20301231 ;", "UTC", true, kMonthly, 1,
       LocalDateTime{2030, 12, 31, 0, 0}},
      {"Rrule:FREQ=DAILY", "UTC", false, kNever, 1, std::nullopt},
      {"FREQ=DAILY;INTERVAL=0", "UTC", true, kDaily, 1, std::nullopt},
      {"FREQ=DAILY;INTERVAL=x", "UTC", true, kDaily, 1, std::nullopt},
      {"FREQ=DAILY;INTERVAL=99999999999", "UTC", true, kDaily, 1, std::nullopt},
      {"FREQ=HOURLY;FREQ=YEARLY", "UTC", true, kYearly, 1, std::nullopt},
      {"FREQ=FORTNIGHTLY", "UTC", false, kNever, 1, std::nullopt},
      {"FREQ=DAILY;COUNT", "UTC", false, kDaily, 1, std::nullopt},
      // A UTC until shown in the zone (UTC+1 in winter).
      {"FREQ=DAILY;UNTIL=20261230T230000Z", "Europe/Paris", true, kDaily, 1,
       LocalDateTime{2026, 12, 31, 0, 0}},
      {"FREQ=DAILY;UNTIL=20261230T230000", "UTC", true, kDaily, 1,
       LocalDateTime{2026, 12, 30, 23, 0}},
      // An impossible or odd-length until is dropped without spoiling the rule.
      {"FREQ=DAILY;UNTIL=20260431", "UTC", true, kDaily, 1, std::nullopt},
      {"FREQ=DAILY;UNTIL=2026043", "UTC", true, kDaily, 1, std::nullopt},
  };
  for (const auto& c : cases) {
    const ReadRule r = read_repeat_rule_text(c.text, c.zone);
    EXPECT_EQ(r.editable, c.editable) << c.text;
    EXPECT_EQ(r.frequency, c.frequency) << c.text;
    EXPECT_EQ(r.interval, c.interval) << c.text;
    EXPECT_EQ(r.until, c.until) << c.text;
  }
  // Blank text means no repeat and stays editable. Unreadable rules report kNever as well, so
  // editable is what tells the two apart.
  const ReadRule empty = read_repeat_rule_text("  \t", "UTC");
  EXPECT_TRUE(empty.editable);
  EXPECT_EQ(empty.frequency, kNever);
  EXPECT_EQ(read_repeat_rule_text("  FREQ=YEARLY ", "UTC").preserved, "FREQ=YEARLY");
}

TEST(RepeatUntil, InstantsOutsideTheCalendarHaveNoLocalTime) {
  // The extra parentheses keep the commas inside the braces from splitting the macro's arguments.
  EXPECT_EQ(utc_ms_to_local(0, "UTC"), (LocalDateTime{1970, 1, 1, 0, 0}));
  EXPECT_EQ(utc_ms_to_local(INT64_MAX, "UTC"), std::nullopt);
  EXPECT_EQ(utc_ms_to_local(INT64_MIN, "Europe/Berlin"), std::nullopt);
}

TEST(RepeatRuleReader, ReadsBackWhatTheWriterWrote) {
  const LocalDateTime until{2027, 7, 4, 18, 45};
  const auto ms = until_local_to_utc_ms(until, "America/New_York");
  ASSERT_TRUE(ms.has_value());
  // The loop relies on the frequency codes from kSecondly to kYearly being consecutive.
  for (Frequency f = kSecondly; f <= kYearly; ++f) {
    // The zone must match the one used to resolve the end: 18:45 in New York in July is written as
    // 22:45Z and reads back as 18:45 just there.
    const ReadRule r = read_repeat_rule_text(write_repeat_rule(f, 45, *ms), "America/New_York");
    EXPECT_TRUE(r.editable);
    EXPECT_EQ(r.frequency, f);
    // The expected interval goes through clamp_interval because a frequency's lower bound may
    // exceed 45.
    EXPECT_EQ(r.interval, clamp_interval(f, 45));
    EXPECT_EQ(r.until, until);
  }
}

}  // namespace
}  // namespace qim_app_shared::core::horlane::rrule_text
