/*
 * Moves the calendar to another month and checks what that leaves in the shared context: title,
 * anchor date, slide direction, reload request and failure count. The cases of the month-change
 * test run on one context, so each starts from the month the case before it left. Title texts are
 * also compared with what the locale formatter gives for the same month.
 */
#include "pages/calendar_month/navigation.h"

#include <gtest/gtest.h>

#include "calendar_localization/locale_dates.h"
#include "languages/language_locale.h"
#include "local_settings/local_settings.h"

namespace qim_app_shared::pages::calendar_month {
namespace {

using namespace std::chrono;
const auto kEnglish = local_settings::Language::en;

TEST(Navigation, AMonthChangeRetitlesAndReloadsTowardsTheNewMonth) {
  auto context = CalendarContext::create();
  context->anchor_date->set(year{2025} / March / 1);
  // Starts above zero so that the first case can show the month change clearing it.
  context->failure_count->set(5);
  struct Case {
    CalendarDate date;
    std::int8_t direction;
    bool retitled;
    const char* title;
  };
  // The order matters. March to April slides by 1; April 20 to April 2 stays in the month, so the
  // call returns false and the direction is still 1; December 2024 lies before April 2025 and
  // gives -1.
  for (const Case& c : {Case{year{2025} / April / 20, 1, true, "April 2025"},
                        Case{year{2025} / April / 2, 1, false, "April 2025"},
                        Case{year{2024} / December / 31, -1, true, "December 2024"}}) {
    EXPECT_EQ(calendar_view_set_month(*context, c.date, kEnglish), c.retitled) << c.title;
    EXPECT_EQ(context->month_title->get().first, c.title);
    // The anchor is the first of the month whatever day was asked for: April 20 gives April 1.
    EXPECT_EQ(context->anchor_date->get(), c.date.year() / c.date.month() / 1);
    EXPECT_EQ(context->slide_direction->get(), c.direction) << c.title;  // an unchanged month keeps it
    EXPECT_TRUE(context->reload_requested->get());
    EXPECT_EQ(context->failure_count->get(), 0u);
  }
}

// The title names the month as the language does when it stands alone
// ("март", not the "марта" of a date), with the language's own year suffix.
TEST(Navigation, MonthTitlesAreTheLanguagesOwn) {
  using languages::Language;
  EXPECT_EQ(month_title_text(year{2024} / March / 1, Language::ru), "март 2024\u202fг.");
  EXPECT_EQ(month_title_text(year{2024} / March / 1, Language::pl), "marzec 2024");
  for (Language language : {Language::de, Language::ru, Language::pl, Language::cs, Language::fi, Language::hi,
                            Language::bn, Language::pa, Language::tr}) {
    const char* locale = languages::language_locale(language);
    SCOPED_TRACE(locale);
    // A language can inflect one month's name and leave another's as it is, so one sample month
    // would not be enough.
    for (unsigned m = 1; m <= 12; ++m) {
      const CalendarDate first = year{2025} / month{m} / 1;
      EXPECT_EQ(month_title_text(first, language),
                qim::calendar_localization::format_in_locale(locale, "yMMMM", {first, {}, 0, "UTC"}));
    }
  }
}

TEST(Navigation, TodayShowsTodaysMonth) {
  auto context = CalendarContext::create();
  // Far from the present, so the check passes only if the call moves the anchor.
  context->anchor_date->set(year{2001} / 1 / 1);
  calendar_page_goto_today(*context, kEnglish);
  const CalendarDate today = context->store.today();
  EXPECT_EQ(context->anchor_date->get(), today.year() / today.month() / 1);
}

}  // namespace
}  // namespace qim_app_shared::pages::calendar_month
