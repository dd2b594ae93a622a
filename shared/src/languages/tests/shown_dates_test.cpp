#include <gtest/gtest.h>

#include <unicode/dtfmtsym.h>

#include <memory>
#include <string>

#include "calendar_localization/tests/icu_reference.h"
#include "languages/language_locale.h"
#include "languages/shown_dates.h"

namespace qim_app_shared::languages {
namespace {

using namespace std::chrono;

using qim::calendar_localization::testing::icu_text;

struct Case {
  Language language;
  const char* plain_locale;  // ICU's locale of the language, without our keywords
};

// Languages whose own clock is 12-hour (hi, bn, pa, el), whose own digits are
// not Latin (bn), and a spread of orders and cases.
constexpr Case kCases[] = {{Language::en, "en_GB"}, {Language::de, "de"}, {Language::pl, "pl"},
                           {Language::hi, "hi"},    {Language::bn, "bn"}, {Language::ru, "ru"},
                           {Language::pa, "pa"},    {Language::el, "el"}, {Language::fi, "fi"},
                           {Language::hu, "hu"}};

TEST(ShownDates, DatesAreIcusPatternsOfTheLanguageInLatinDigits) {
  const year_month_day days[] = {2026y / December / 1, 2027y / March / 28};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.plain_locale);
    for (const auto& day : days) {
      for (std::string_view skeleton : {kLongDateSkeleton, kDayDateSkeleton, kShortDateSkeleton}) {
        SCOPED_TRACE(std::string(skeleton));
        const std::string shown = format_shown_date(c.language, skeleton, day);
        EXPECT_EQ(shown, icu_text(c.plain_locale, skeleton, day, 0s));
        EXPECT_NE(shown.find(std::to_string(unsigned(day.day()))), std::string::npos) << shown;
      }
    }
  }
  EXPECT_EQ(format_shown_date(Language::de, kLongDateSkeleton, 2026y / December / 1), "Dienstag, 1. Dezember 2026");
  EXPECT_EQ(format_shown_date(Language::de, kDayDateSkeleton, 2027y / March / 28), "So., 28. März 2027");
}

// One clock for the user: every language writes 23:20 with the hours 23, never
// an hour of 11 with a marker, whether a skeleton asks for the 24-hour hour
// or the locale's own.
TEST(ShownDates, EveryTimeIsOnTheOne24HourClock) {
  const year_month_day day = 2026y / December / 1;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.plain_locale);
    const std::string time = format_shown_time(c.language, 23h + 20min);
    EXPECT_EQ(time, icu_text(c.plain_locale, "Hm", day, 23h + 20min));
    EXPECT_NE(time.find("23"), std::string::npos) << time;
    EXPECT_NE(time.find("20"), std::string::npos) << time;
    qim::date_pattern::DateTimeParts parts;
    parts.date = day;
    parts.time_of_day = 23h + 20min;
    EXPECT_EQ(format_shown(c.language, "jm", parts), time);
    EXPECT_EQ(format_shown(c.language, kDayDateTimeSkeleton, parts),
              icu_text(c.plain_locale, kDayDateTimeSkeleton, day, 23h + 20min));
    UErrorCode status = U_ZERO_ERROR;
    const icu::DateFormatSymbols symbols(icu::Locale(c.plain_locale), status);
    int32_t count = 0;
    const icu::UnicodeString* markers = symbols.getAmPmStrings(count);
    for (int32_t i = 0; i < count; ++i) {
      std::string marker;
      markers[i].toUTF8String(marker);
      EXPECT_EQ(format_shown(c.language, "jmm", parts).find(marker), std::string::npos) << marker;
    }
  }
}

// The locale of every language, not only the ones above, keeps the clock and
// the digits.
TEST(ShownDates, EveryLanguageKeepsTheClockAndTheDigits) {
  qim::date_pattern::DateTimeParts parts;
  parts.date = 2027y / March / 28;
  parts.time_of_day = 21h + 5min;
  for (int i = 0; i < kLanguageCount; ++i) {
    const Language language = *language_from_index(i);
    SCOPED_TRACE(language_locale(language));
    const std::string text = format_shown(language, "yMdjmm", parts);
    EXPECT_NE(text.find("21"), std::string::npos) << text;
    EXPECT_NE(text.find("2027"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace qim_app_shared::languages
