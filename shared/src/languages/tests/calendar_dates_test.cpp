#include <gtest/gtest.h>

#include <string>

#include "languages/calendar_texts.h"
#include "languages/translate.h"
#include "vantrel_widgets/calendar_localization/calendar_text_set.h"
#include "vantrel_widgets/calendar_localization/localized_items.h"

namespace qim_app_shared::languages {
namespace {

using namespace std::chrono;
using qim::vantrel_widgets::calendar_localization::format_localized;
using qim::vantrel_widgets::calendar_localization::kEnglishCalendarTexts;

constexpr Language kGerman = Language::de;

TEST(CalendarDates, DatesReadInTheUserLanguage) {
  const CalendarTextSet german = calendar_texts_load(kGerman);
  const qim::date_pattern::DateTimeParts sunday{2024y / March / 3, 9h, 3600, "CET"};
  const std::string march(translate(kGerman, 11, 3));
  ASSERT_NE(march, "March");
  EXPECT_EQ(format_localized(german, "%B %Y", sunday), march + " 2024");
  EXPECT_EQ(format_localized(german, "%b", sunday), translate(kGerman, 11, 15));
  EXPECT_EQ(format_localized(german, "%A", sunday), translate(kGerman, 11, 31));
  EXPECT_EQ(format_localized(german, "%a", sunday), translate(kGerman, 11, 38));
  EXPECT_EQ(format_localized(german, "%p", sunday), "AM") << "the day-half marker stays English";
}

// Date widgets built without the user's language show the framework's own
// English; it must read as the table's English does.
TEST(CalendarDates, TheFrameworksEnglishIsTheTables) {
  const CalendarTextSet table = calendar_texts_load(Language::en);
  const CalendarTextSet& framework = kEnglishCalendarTexts;
  EXPECT_EQ(table.month_names, framework.month_names);
  EXPECT_EQ(table.short_month_names, framework.short_month_names);
  EXPECT_EQ(table.weekday_names, framework.weekday_names);
  EXPECT_EQ(table.short_weekday_names, framework.short_weekday_names);
  for (auto member : {&CalendarTextSet::am, &CalendarTextSet::pm, &CalendarTextSet::previous_day,
                      &CalendarTextSet::next_day, &CalendarTextSet::previous_week, &CalendarTextSet::next_week,
                      &CalendarTextSet::now, &CalendarTextSet::unknown_time, &CalendarTextSet::no_events,
                      &CalendarTextSet::new_label, &CalendarTextSet::cancel, &CalendarTextSet::more_events}) {
    EXPECT_EQ(table.*member, framework.*member);
  }
}

}  // namespace
}  // namespace qim_app_shared::languages
