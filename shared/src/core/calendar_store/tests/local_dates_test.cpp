/*
 * Pins down the date helpers the calendar store builds on: strict day texts, day numbers,
 * conversion between instants and local days, and the reading of instant texts. Input that is
 * malformed or out of range gives an empty optional instead of a clamped or guessed value, and a
 * null zone is treated as UTC.
 */
#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"

#include <gtest/gtest.h>

#include "base/siphash.h"
#include "base/unicode_space.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using test::utc_ms;
using test::ymd;

TEST(LocalDates, StrictDayReader) {
  struct Case { const char* text; std::optional<calendar_time::Date> want; };
  // Only four, two and two digits joined by hyphens pass, and the date must exist. "+024-02-29"
  // has the right length, so a number parser that accepts signs would let it through.
  const Case cases[] = {
      {"2024-02-29", ymd(2024, 2, 29)}, {"0001-01-01", ymd(1, 1, 1)},
      {"2023-02-29", std::nullopt},     {"2024-2-29", std::nullopt},
      {" 2024-02-29", std::nullopt},    {"2024-02-29x", std::nullopt},
      {"2024/02/29", std::nullopt},     {"", std::nullopt},
      {"+024-02-29", std::nullopt},     {"2024-13-01", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(calendar_time::parse_ymd(c.text), c.want);
  }
  EXPECT_EQ(calendar_time::format_ymd(ymd(987, 3, 4)), "0987-03-04");
}

TEST(LocalDates, DayNumbersCountFromTheCommonEra) {
  // Counting starts at 1, not 0, so the last day of year 1 is 365.
  EXPECT_EQ(calendar_time::day_number(ymd(1, 1, 1)), 1);
  EXPECT_EQ(calendar_time::day_number(ymd(1, 12, 31)), 365);
  EXPECT_EQ(calendar_time::day_number(ymd(1970, 1, 1)), 719163);
  EXPECT_EQ(calendar_time::date_from_day_number(719163), ymd(1970, 1, 1));
  EXPECT_EQ(calendar_time::date_from_day_number(INT64_C(1) << 40), std::nullopt);
}

TEST(LocalDates, LocalDateFollowsTheZoneOffset) {
  const ZoneRef paris = calendar_time::find_zone("Europe/Paris");
  ASSERT_NE(paris, nullptr);
  // Paris is still one hour ahead of UTC at this instant, so 23:30 becomes 00:30 on the next day.
  EXPECT_EQ(calendar_time::local_date_in_zone(paris, utc_ms(2017, 3, 25, 23, 30)), ymd(2017, 3, 26));
  EXPECT_EQ(calendar_time::local_date_in_zone(nullptr, utc_ms(2017, 3, 25, 23, 30)), ymd(2017, 3, 25));
  // One millisecond before 1970 must round down to the previous day; division that truncates
  // towards zero would give January 1st.
  EXPECT_EQ(calendar_time::local_date_in_zone(nullptr, -1), ymd(1969, 12, 31));
  EXPECT_EQ(calendar_time::local_date_in_zone(paris, INT64_MAX), std::nullopt);
  // Zone names are matched with their exact case.
  EXPECT_EQ(calendar_time::find_zone("europe/paris"), nullptr);
  EXPECT_EQ(calendar_time::find_zone(""), nullptr);
  EXPECT_EQ(calendar_time::zone_name(nullptr), "UTC");
}

TEST(LocalDates, LocalDayStartAcrossMidnightTransitions) {
  struct Case { const char* zone; calendar_time::Date day; std::int64_t want; };
  // São Paulo also skips its midnight: the day begins at 01:00 local time, two hours behind UTC,
  // which is 03:00 UTC or 04:00 less one hour. Paris changes its clocks only later that morning,
  // so its midnight is still 23:00 UTC.
  const Case cases[] = {
      // Havana skips from 00:00 to 01:00: the day begins at local 01:00.
      {"America/Havana", ymd(2017, 3, 12), utc_ms(2017, 3, 12, 5)},
      // Havana repeats the hour after midnight: the first midnight counts.
      {"America/Havana", ymd(2017, 11, 5), utc_ms(2017, 11, 5, 4)},
      {"America/Sao_Paulo", ymd(2017, 10, 15), utc_ms(2017, 10, 15, 4) - 3600 * 1000},
      // Lord Howe moves half an hour at 02:00; midnight is unaffected.
      {"Australia/Lord_Howe", ymd(2017, 10, 1), utc_ms(2017, 9, 30, 13, 30)},
      {"Europe/Paris", ymd(2017, 3, 26), utc_ms(2017, 3, 25, 23)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zone);
    EXPECT_EQ(calendar_time::local_day_start(c.day, calendar_time::find_zone(c.zone)), c.want);
  }
}

TEST(LocalDates, InstantTexts) {
  EXPECT_EQ(calendar_time::parse_instant_ms("+42"), 42);
  // The full 64-bit range is readable, and one past the maximum is refused, not wrapped.
  EXPECT_EQ(calendar_time::parse_instant_ms("-9223372036854775808"), INT64_MIN);
  EXPECT_EQ(calendar_time::parse_instant_ms("9223372036854775808"), std::nullopt);
  EXPECT_EQ(calendar_time::parse_instant_ms("12a"), std::nullopt);
  EXPECT_EQ(calendar_time::parse_instant_ms("-"), std::nullopt);
  // No-break and ideographic spaces are trimmed at the ends as well; the blank between the letters
  // stays.
  EXPECT_EQ(qim::trim_unicode_space("\u00A0 x y\u3000\t"), "x y");
}


}  // namespace
}  // namespace qim_app_shared::core::calendar_store
