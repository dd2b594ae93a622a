/*
 * Checks date patterns at two levels: the finished text and the items a pattern is read into.
 * items_of drains a PatternItems reader until it yields nothing, and format passes that list with
 * the date's parts to format_items. The tables compare text, while the last test looks at the
 * items before formatting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "base/date_pattern.h"

namespace qim::date_pattern {
namespace {

using namespace std::chrono;

std::vector<FormatItem> items_of(std::string_view pattern) {
  std::vector<FormatItem> items;
  PatternItems reader(pattern);
  while (auto item = reader.next()) items.push_back(std::move(*item));
  return items;
}

std::string format(std::string_view pattern, const DateTimeParts& parts) {
  const auto items = items_of(pattern);
  return format_items(items, parts);
}

TEST(DatePattern, FormatsEveryItem) {
  // Sunday 3 March 2024, 09:05:07.123456789 at +01:00.
  const DateTimeParts parts{2024y / March / 3, 9h + 5min + 7s + 123456789ns, 3600, "CET"};
  struct Case {
    const char* pattern;
    const char* want;
  };
  // A flag between the percent sign and the letter overrides the field's padding: day 3 is " 3"
  // under %e but "03" under %0e. %j gives 063 because 2024 is a leap year: 31 + 29 + 3. The
  // unknown %Q and a lone percent sign at the end come out as written.
  const Case cases[] = {
      {"%B %Y", "March 2024"},
      {"%a %-d %b %Y %H:%M", "Sun 3 Mar 2024 09:05"},
      {"%A, %h", "Sunday, Mar"},
      {"%F %T", "2024-03-03 09:05:07"},
      {"%D %R", "03/03/24 09:05"},
      {"%e|%_m|%-H|%k|%l|%I|%0e %p %P", " 3| 3|9| 9| 9|09|03 AM am"},
      {"%j %u %w %C %y", "063 7 0 20 24"},
      {"%z %:z %Z", "+0100 +01:00 CET"},
      {"%f|%3f|%.3f|%.f|%6f|%9f", "123456789|123|.123|.123456789|123456|123456789"},
      {"100%% %n%t%Q%", "100% \n\t%Q%"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(format(c.pattern, parts), c.want);
  }
}

TEST(DatePattern, TwelveHourClockAndNegativeOffsets) {
  struct Case {
    nanoseconds time;
    const char* want;
  };
  // The twelve-hour clock has no hour 0: midnight and noon both print 12, and only the AM or PM
  // mark tells them apart.
  const Case cases[] = {{0h, "12 AM am"}, {11h + 59min, "11 AM am"}, {12h, "12 PM pm"}, {15h, "03 PM pm"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(format("%I %p %P", {2024y / June / 1, c.time, 0, "UTC"}), c.want);
  }
  // The offset is -12600 seconds. Its sign is written once, before hours and minutes taken from
  // the magnitude, giving -0330.
  EXPECT_EQ(format("%z %:z %.f", {2024y / June / 1, 0h, -(3 * 3600 + 30 * 60), "NST"}), "-0330 -03:30 ") << "no fraction digits, no dot";
}

TEST(DatePattern, CompositeItemsComeOutAsTheirParts) {
  const auto items = items_of("%F");
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(std::get<FieldItem>(items[0]).field, Field::Year);
  EXPECT_EQ(std::get<Literal>(items[1]).text, "-");
  EXPECT_EQ(std::get<FieldItem>(items[4]).field, Field::Day);
  const auto names = items_of("%b %B %a %A");
  // Four names and the three single spaces between them, so the names sit at the even indexes.
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(std::get<FieldItem>(names[0]).field, Field::ShortMonthName);
  EXPECT_EQ(std::get<FieldItem>(names[6]).field, Field::LongWeekdayName);
}

}  // namespace
}  // namespace qim::date_pattern
