/*
 * Checks that the calendar texts loaded for a language give correct dates when run through the
 * framework's formatter, and that the English ones equal the framework's built-in set. The
 * expected strings are written out by hand, so rewording a month, weekday or day-period text in
 * the table can fail these tests.
 */
#include <gtest/gtest.h>

#include <string>

#include "calendar_localization/calendar_text_set.h"
#include "calendar_localization/localized_items.h"
#include "languages/calendar_texts.h"
#include "languages/translate.h"

namespace qim_app_shared::languages {
namespace {

using namespace std::chrono;
using qim::calendar_localization::format_localized;
using qim::calendar_localization::kEnglishCalendarTexts;

constexpr Language kGerman = Language::de;

TEST(CalendarDates, DatesReadInTheUserLanguage) {
  // 3 March 2024 is a Sunday, and its one-digit day shows whether "%-d" drops the leading zero.
  const qim::date_pattern::DateTimeParts sunday{2024y / March / 3, 9h, 3600, "CET"};
  const CalendarTextSet german = calendar_texts_load(kGerman);
  EXPECT_EQ(format_localized(german, "%B %Y", sunday), "März 2024");
  EXPECT_EQ(format_localized(german, "%A %a", sunday), "Sonntag So.");
  // Inside a date a Russian month takes its genitive; standing alone, the nominative.
  const CalendarTextSet russian = calendar_texts_load(Language::ru);
  EXPECT_EQ(format_localized(russian, "%-d %B %Y", sunday), "3 марта 2024");
  // The list is zero-based, so index 2 is March, and it holds the standalone form that differs
  // from the one in the date above.
  EXPECT_EQ(russian.month_names[2], "март");
  // "%I" pads the hour to two digits, and the day-period marker is expected in lower case.
  EXPECT_EQ(format_localized(calendar_texts_load(Language::hi), "%I %p", sunday), "09 am");
  EXPECT_EQ(format_localized(calendar_texts_load(Language::pa), "%b", sunday), "ਮਾਰਚ");
}

// Date widgets built without the user's language show the framework's own
// English; it must read as the table's English does.
TEST(CalendarDates, TheFrameworksEnglishIsTheTables) {
  const CalendarTextSet table = calendar_texts_load(Language::en);
  const CalendarTextSet& framework = kEnglishCalendarTexts;
  // Whole lists are compared, so a name in the wrong position fails as well as a misspelt one.
  EXPECT_EQ(table.month_names, framework.month_names);
  EXPECT_EQ(table.short_month_names, framework.short_month_names);
  EXPECT_EQ(table.weekday_names, framework.weekday_names);
  EXPECT_EQ(table.short_weekday_names, framework.short_weekday_names);
  // Pointers to members let one loop compare the same field in both sets; a single text added to
  // CalendarTextSet is checked only once it is listed here.
  for (auto member : {&CalendarTextSet::am, &CalendarTextSet::pm, &CalendarTextSet::previous_day,
                      &CalendarTextSet::next_day, &CalendarTextSet::previous_week, &CalendarTextSet::next_week,
                      &CalendarTextSet::now, &CalendarTextSet::unknown_time, &CalendarTextSet::no_events,
                      &CalendarTextSet::new_label, &CalendarTextSet::cancel, &CalendarTextSet::more_events}) {
    EXPECT_EQ(table.*member, framework.*member);
  }
}

}  // namespace
}  // namespace qim_app_shared::languages
