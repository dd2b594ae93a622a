/*
 * Formats patterns with made-up names, so the output itself tells which array and which entry a
 * name came from. One test checks whole formatted texts; the other pulls the items one at a time
 * and checks their kind and order.
 */
#include <gtest/gtest.h>

#include "calendar_localization/localized_items.h"

namespace qim::calendar_localization {
namespace {

using namespace std::chrono;

/// Names that differ from the formatter's own, so every replaced item shows.
CalendarTextSet numbered_texts() {
  // The number is the entry's position from 1. Capitals are full names and small letters short
  // ones: M and m stand alone, F and f go inside dates, D and d are weekdays.
  static const char* const kMonths[] = {"M1", "M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12"};
  static const char* const kShortMonths[] = {"m1", "m2", "m3", "m4", "m5", "m6", "m7", "m8", "m9", "m10", "m11", "m12"};
  static const char* const kMonthsInDates[] = {"F1", "F2", "F3", "F4", "F5", "F6",
                                               "F7", "F8", "F9", "F10", "F11", "F12"};
  static const char* const kShortMonthsInDates[] = {"f1", "f2", "f3", "f4", "f5", "f6",
                                                    "f7", "f8", "f9", "f10", "f11", "f12"};
  static const char* const kDays[] = {"D1", "D2", "D3", "D4", "D5", "D6", "D7"};
  static const char* const kShortDays[] = {"d1", "d2", "d3", "d4", "d5", "d6", "d7"};
  CalendarTextSet t{};
  // The stand-alone names are filled although no case expects them, so taking the wrong array
  // would print M3 where F3 is due.
  for (int i = 0; i < 12; ++i) t.month_names[i] = kMonths[i], t.short_month_names[i] = kShortMonths[i];
  for (int i = 0; i < 12; ++i) {
    t.month_names_in_dates[i] = kMonthsInDates[i], t.short_month_names_in_dates[i] = kShortMonthsInDates[i];
  }
  for (int i = 0; i < 7; ++i) t.weekday_names[i] = kDays[i], t.short_weekday_names[i] = kShortDays[i];
  t.am = "vorm.";
  t.pm = "nachm.";
  return t;
}

// Months inside a date take their format forms, never the stand-alone ones.
TEST(LocalizedItems, NamesComeFromTheTextSetAndTheRestPassesThrough) {
  const CalendarTextSet texts = numbered_texts();
  struct Case {
    const char* pattern;
    year_month_day date;
    const char* want;
  };
  // March has index 2 and so gives F3; 31 December 2024 is a Tuesday, index 1, and gives d2.
  const Case cases[] = {
      {"%B %Y", 2024y / March / 3, "F3 2024"},
      {"%b %h", 2024y / March / 3, "f3 f3"},
      {"%A %a", 2024y / March / 3, "D7 d7"},  // a Sunday
      {"%A %a", 2024y / March / 4, "D1 d1"},  // a Monday
      {"%a %-d %b %Y %H:%M %p", 2024y / December / 31, "d2 31 f12 2024 14:30 nachm."},
      {"%I %p", 2024y / December / 31, "02 nachm."},
      {"", 2024y / March / 3, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(format_localized(texts, c.pattern, {c.date, 14h + 30min, 0, "UTC"}), c.want);
  }
}

TEST(LocalizedItems, YieldsItemsInPatternOrder) {
  const CalendarTextSet texts = numbered_texts();
  // Index 4 is May and index 2 is Wednesday, so F5 and D3 are due. `afternoon` keeps its default,
  // as the pattern has no %p.
  LocalizedItems items{texts, 4, 2, date_pattern::PatternItems("%A, %d %B")};
  std::vector<date_pattern::FormatItem> got;
  while (auto item = localized_format_item_next(items)) got.push_back(std::move(*item));
  // Text between fields comes as items of its own, which makes five. The assertion ends the test
  // before a shorter list could be indexed below.
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(std::get<date_pattern::Literal>(got[0]).text, "D3");
  EXPECT_EQ(std::get<date_pattern::Literal>(got[1]).text, ", ");
  // The day stays a field here; its digits are only written once format_items gets the list.
  EXPECT_EQ(std::get<date_pattern::FieldItem>(got[2]).field, date_pattern::Field::Day);
  EXPECT_EQ(std::get<date_pattern::Literal>(got[3]).text, " ");
  EXPECT_EQ(std::get<date_pattern::Literal>(got[4]).text, "F5");
}

}  // namespace
}  // namespace qim::calendar_localization
