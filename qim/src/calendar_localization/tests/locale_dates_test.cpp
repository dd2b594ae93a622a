/*
 * Holds the locale names, skeleton patterns and plural forms against fixed texts, and the
 * formatted dates also against ICU itself. For that comparison icu_text builds its answer from
 * ICU's pattern generator and calendar, while format_in_locale gets the same wall-clock time as
 * DateTimeParts.
 */
#include <gtest/gtest.h>

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

#include "calendar_localization/locale_dates.h"
#include "calendar_localization/plural_form.h"

namespace qim::calendar_localization {
namespace {

using namespace std::chrono;

TEST(LocaleDates, MonthsTakeTheirFormFormInsideDatesAndStandAloneInTitles) {
  struct Case {
    const char* locale;
    const char* march_in_dates;
    const char* march_alone;
  };
  // German is the row where both forms agree. The other four languages change the month's ending
  // inside a date, so swapping the two arrays would fail on them.
  const Case cases[] = {{"ru", "марта", "март"}, {"pl", "marca", "marzec"}, {"cs", "března", "březen"},
                        {"fi", "maaliskuuta", "maaliskuu"}, {"de", "März", "März"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    const LocaleDateNames& names = locale_date_names(c.locale);
    EXPECT_EQ(names.months[2], c.march_in_dates);
    EXPECT_EQ(names.standalone_months[2], c.march_alone);
  }
}

TEST(LocaleDates, WeekdaysStartOnMondayAndNamesAreKeptPerLocale) {
  const LocaleDateNames& de = locale_date_names("de");
  EXPECT_EQ(de.weekdays[0], "Montag");
  EXPECT_EQ(de.weekdays[6], "Sonntag");
  EXPECT_EQ(de.short_weekdays[0], "Mo.");
  EXPECT_EQ(locale_date_names("en_GB").shortest_weekdays[0], "Mo");
  EXPECT_EQ(locale_date_names("hi").am, "am");
  // en_GB and hi were looked up after `de` was taken, so the equal address also shows that further
  // lookups leave earlier entries in place.
  EXPECT_EQ(&locale_date_names("de"), &de);  // read once, kept
  // British order, plain English names.
  const LocaleDateNames& english = locale_date_names("en_GB@names=en");
  EXPECT_EQ(english.short_months[8], "Sep");
  EXPECT_EQ(english.am, "AM");
  // The keyword changes the names only: j still picks the British 24-hour clock, so 15:45 appears
  // although the English names carry AM and PM.
  EXPECT_EQ(format_in_locale("en_GB@names=en", "ddMMMyjmm", {2024y / September / 4, 15h + 45min, 0, "UTC"}),
            "04 Sep 2024, 15:45");
}

TEST(LocaleDates, SkeletonsFollowTheLocalesOwnPattern) {
  struct Case {
    const char* locale;
    const char* skeleton;
    const char* want;
  };
  // The Russian texts have a narrow no-break space (U+202F) before the year mark; a plain space
  // would not match. With a day the month reads "марта", without one "март".
  const Case cases[] = {
      {"ru", "yMMMMd", "4 марта 2024\u202fг."}, {"ru", "yMMMM", "март 2024\u202fг."},  {"de", "yMMMMd", "4. März 2024"},
      {"en_GB", "ddMMMy", "04 Mar 2024"},  {"tr", "MMMEd", "4 Mart Pzt"},     {"fi", "jmm", "15.45"},
      {"hi", "jmm", "3:45 pm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.skeleton);
    // The offset of 3600 and the name CET must leave no trace: the parts already hold local time,
    // so 15:45 must not move by an hour.
    EXPECT_EQ(format_in_locale(c.locale, c.skeleton, {2024y / March / 4, 15h + 45min, 3600, "CET"}), c.want);
  }
  // Single quotes mark literal text in ICU patterns, so they belong to the pattern but not to the
  // formatted date.
  EXPECT_EQ(locale_skeleton_pattern("ru", "yMMMMd"), "d MMMM y\u202f'г'.");
}

// ICU's own text for a wall-clock time, set field by field on ICU's calendar.
std::string icu_text(const char* locale, const char* skeleton, int y, int m, int d, int h, int min) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Locale loc(locale);
  std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(loc, status));
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  icu::SimpleDateFormat format(pattern, loc, status);
  // createInstance takes ownership of the zone it is given, while getGMT's zone belongs to ICU,
  // hence the clone.
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(icu::TimeZone::getGMT()->clone(), loc, status));
  // A new calendar starts at the current time. Clearing it keeps fields not set below, such as
  // seconds, from leaking in.
  calendar->clear();
  // ICU counts months from 0, so December goes in as 11.
  calendar->set(y, m - 1, d, h, min);
  // The format must use the calendar's zone; with the machine's default zone the hours could
  // shift.
  format.setTimeZone(*icu::TimeZone::getGMT());
  icu::UnicodeString out;
  format.format(calendar->getTime(status), out);
  EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
  std::string text;
  out.toUTF8String(text);
  return text;
}

TEST(LocaleDates, TextsAreIcusOwnForTheSampleLanguages) {
  const char* locales[] = {"de", "ru", "pl", "cs", "fi", "hi", "bn", "pa", "tr", "en_GB"};
  const char* skeletons[] = {"yMMMM", "EEEd", "MMMEd", "yMMMEdjmm", "ddMMMy", "yMMMMEEEd"};
  struct Instant {
    int y, m, d, h, min;
  };
  // A leap day before noon, a December evening, and a date before 1970.
  const Instant instants[] = {{2024, 2, 29, 9, 5}, {2025, 12, 31, 23, 59}, {1969, 7, 20, 20, 17}};
  for (const char* locale : locales) {
    for (const char* skeleton : skeletons) {
      for (const Instant& i : instants) {
        // The year is enough to name the instant, since the three instants fall in different
        // years.
        SCOPED_TRACE(std::string(locale) + " " + skeleton + " " + std::to_string(i.y));
        const year_month_day date{year{i.y}, month{static_cast<unsigned>(i.m)}, day{static_cast<unsigned>(i.d)}};
        const date_pattern::DateTimeParts parts{date, hours{i.h} + minutes{i.min}, 0, "UTC"};
        EXPECT_EQ(format_in_locale(locale, skeleton, parts), icu_text(locale, skeleton, i.y, i.m, i.d, i.h, i.min));
      }
    }
  }
}

TEST(PluralForms, SlavicCountsPickOneFewOrMany) {
  using enum PluralForm;
  struct Case {
    const char* locale;
    PluralForm at[6];  // 1, 2, 5, 21, 22, 25
  };
  // The count 21 tells Russian from Polish: Russian goes by the last digits and gives One, Polish
  // gives Many. In Czech, whole numbers from 5 up take Other.
  const Case cases[] = {
      {"ru", {One, Few, Many, One, Few, Many}},
      {"pl", {One, Few, Many, Many, Few, Many}},
      {"cs", {One, Few, Other, Other, Other, Other}},
      {"de", {One, Other, Other, Other, Other, Other}},
  };
  // Same order as the columns of `at`, because the loop below uses one index for both.
  const std::int64_t counts[] = {1, 2, 5, 21, 22, 25};
  for (const Case& c : cases) {
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(counts[i]));
      EXPECT_EQ(plural_form(c.locale, counts[i]), c.at[i]);
    }
  }
  EXPECT_EQ(plural_form_name(Few), "few");
}

}  // namespace
}  // namespace qim::calendar_localization
