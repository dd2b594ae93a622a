/*
 * Pins down the wall-clock parser, the strict decimal readers, and the zone lookup and mapping.
 * The tables run in a loop with a scoped trace, so a failure names its row. The zone tests feed
 * parsed local times into the mapping and need a time zone database that knows the names they use.
 */
#include "core/civil_time/civil_text.h"

#include <gtest/gtest.h>

#include "core/civil_time/decimal_text.h"
#include "core/civil_time/zone_time.h"

namespace qim_app_shared::core::civil_time {
namespace {

// One expected string covers both outcomes, because a formatted time can never equal an error
// message.
struct ParseCase {
  const char* text;
  CivilPattern pattern;
  const char* want;  // the date-time text, or the error
};

// The rows also fix which fault is reported: hour 24 fails as soon as it is read, while 2024-02-30
// passes the field checks and fails only as a whole date. A compact date followed by a time is
// refused under the date pattern, not cut short.
TEST(CivilText, ReadsFixedPatternsWithTheParserDescriptions) {
  const ParseCase cases[] = {
      {"2024-03-31", CivilPattern::Date, "2024-03-31T00:00:00"},
      {"2024-3-5", CivilPattern::Date, "2024-03-05T00:00:00"},
      {"2024-02-30", CivilPattern::Date, "input is out of range"},
      {"2024-13-01", CivilPattern::Date, "input is out of range"},
      {"2024-03", CivilPattern::Date, "premature end of input"},
      {"2024/03/01", CivilPattern::Date, "input contains invalid characters"},
      {"2024-03-01T", CivilPattern::Date, "trailing input"},
      {"2024-03-31T02:30:00", CivilPattern::DateTime, "2024-03-31T02:30:00"},
      {"2024-03-31T24:00:00", CivilPattern::DateTime, "input is out of range"},
      {"2024-03-31T10:00:60", CivilPattern::DateTime, "input is out of range"},
      {"2024-03-31T10:00", CivilPattern::DateTime, "premature end of input"},
      {"2024-03-31 10:00:00", CivilPattern::DateTime, "input contains invalid characters"},
      {"20240331", CivilPattern::CompactDate, "2024-03-31T00:00:00"},
      {"20240331T100000", CivilPattern::CompactDate, "trailing input"},
      {"20240331T093015", CivilPattern::CompactDateTime, "2024-03-31T09:30:15"},
      {"20240331", CivilPattern::CompactDateTime, "premature end of input"},
      {"", CivilPattern::CompactDateTime, "premature end of input"},
      {"+12024-01-01", CivilPattern::Date, "+12024-01-01T00:00:00"},
      {"+40000-01-01", CivilPattern::Date, "input is out of range"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = parse_civil(c.text, c.pattern);
    // Successful results go back through the formatter, so "2024-3-5" has to return padded as
    // 2024-03-05T00:00:00 and both directions are tested together.
    const std::string text = got ? civil_date_time_text(*got) : got.error().message;
    EXPECT_EQ(text, c.want);
  }
}

TEST(CivilText, AddingSecondsStopsAtTheSupportedYears) {
  auto start = parse_civil("2024-01-01T00:00:00", CivilPattern::DateTime);
  ASSERT_TRUE(start);
  auto day = add_civil_seconds(*start, 86400);
  ASSERT_TRUE(day);
  EXPECT_EQ(civil_date_time_text(*day), "2024-01-02T00:00:00");
  // Offsets of this size, forward and backward, lie far beyond the supported years and must be
  // refused before a date is built from them.
  EXPECT_FALSE(add_civil_seconds(*start, 9223372036854775LL));
  EXPECT_FALSE(add_civil_seconds(*start, -9223372036854775LL));
}

struct NumberCase {
  const char* text;
  const char* want;
};

// 18446744073709551615 is the largest unsigned 64-bit value, so the number after it must fail and
// not wrap to 0. A minus is refused even before zero.
TEST(DecimalText, UnsignedReaderKeepsTheIntegerParserTexts) {
  const NumberCase cases[] = {
      {"7", "7"},
      {"+7", "7"},
      {"18446744073709551615", "18446744073709551615"},
      {"18446744073709551616", "number too large to fit in target type"},
      {"", "cannot parse integer from empty string"},
      {"-0", "invalid digit found in string"},
      {"+", "invalid digit found in string"},
      {"++1", "invalid digit found in string"},
      {"1 ", "invalid digit found in string"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto got = parse_unsigned_decimal(c.text);
    EXPECT_EQ(got ? std::to_string(*got) : got.error().message, c.want);
  }
  // This value would fit the unsigned reader but is one past the signed maximum, which shows that
  // each reader applies the limit of its own type.
  EXPECT_EQ(parse_digit_run("9223372036854775808").error().message, "number too large to fit in target type");
  EXPECT_EQ(parse_digit_run("+1").error().message, "invalid digit found in string");
}

// One lookup serves the calendar views, the readers and the service clients:
// exact names and the database's links are found, nothing near them is.
TEST(ZoneTime, FindsExactNamesAndLinksOnly) {
  struct Case {
    const char* name;
    std::string_view text;
    bool found;
  };
  // The zero-byte row gives its length of 15 explicitly; built from the literal alone, the view
  // would end at the zero and become a valid name.
  const Case cases[] = {
      {"canonical", "Europe/Berlin", true},
      {"link", "US/Eastern", true},
      {"UTC", "UTC", true},
      {"other case", "europe/berlin", false},
      {"padded", " Europe/Berlin", false},
      {"empty", "", false},
      {"unknown", "Mars/Olympus", false},
      {"a path out of the database", "../../../etc/passwd", false},
      {"cut at a zero byte", std::string_view("Europe/Berlin\0x", 15), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_zone(c.text) != nullptr, c.found);
  }
}

// Berlin's clocks jump from 02:00 to 03:00 on 2024-03-31, so 02:30 does not exist that day. On
// 2024-10-27 they go back from 03:00 to 02:00, so 02:30 happens at 00:30 UTC and again at 01:30
// UTC, 3600 seconds apart. The offset given is that of the first, two hours.
TEST(ZoneTime, MapsSkippedAndRepeatedWallClockTimes) {
  const auto* berlin = find_zone("Europe/Berlin");
  // Asserted, not merely expected, because the pointer is dereferenced below.
  ASSERT_NE(berlin, nullptr);
  EXPECT_EQ(find_zone("Mars/Olympus"), nullptr);
  EXPECT_EQ(find_zone(""), nullptr);
  auto gap = parse_civil("2024-03-31T02:30:00", CivilPattern::DateTime);
  EXPECT_EQ(map_local(*berlin, *gap).match, LocalMatch::Skipped);
  auto repeated = parse_civil("2024-10-27T02:30:00", CivilPattern::DateTime);
  const auto twice = map_local(*berlin, *repeated);
  ASSERT_EQ(twice.match, LocalMatch::Repeated);
  EXPECT_EQ((twice.later - twice.earlier).count(), 3600);
  EXPECT_EQ(twice.offset_seconds, 7200);
}

}  // namespace
}  // namespace qim_app_shared::core::civil_time
