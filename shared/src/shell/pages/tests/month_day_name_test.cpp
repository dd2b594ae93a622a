// A month cell's name for a screen reader: the long date the language
// writes, then the count of events in the language's plural form and each
// event as the grid labels it.

#include "shell/pages/month_day_name.h"

#include <gtest/gtest.h>

namespace qim_app_shared::shell::pages {
namespace {

using namespace std::chrono;
using languages::Language;
using qim::day_items::DayItem;

DayItem labelled(std::string label) {
  DayItem item;
  item.label = std::move(label);
  return item;
}

TEST(MonthDayName, TheDateThenTheCountedEventsAsTheGridLabelsThem) {
  const sys_days tuesday{2027y / January / 5};
  const std::vector<DayItem> three{labelled("09:30 Standup"), labelled("Holiday"), labelled("14:00 Review")};
  struct Case {
    Language language;
    std::vector<DayItem> items;
    const char* want;
  };
  const Case cases[] = {
      {Language::en, three, "Tuesday, 5 January 2027, 3 events: 09:30 Standup, Holiday, 14:00 Review"},
      {Language::en, {three[0]}, "Tuesday, 5 January 2027, 1 event: 09:30 Standup"},
      {Language::en, {}, "Tuesday, 5 January 2027"},
      {Language::de, {three[0], three[2]}, "Dienstag, 5. Januar 2027, 2 Termine: 09:30 Standup, 14:00 Review"},
      // ICU writes a narrow no-break space before the year's abbreviation.
      {Language::ru, {three[0], three[1]}, "вторник, 5 января 2027\u202fг., 2 события: 09:30 Standup, Holiday"},
      {Language::ru, std::vector<DayItem>(5, labelled("X")), "вторник, 5 января 2027\u202fг., 5 событий: X, X, X, X, X"},
      {Language::pl, std::vector<DayItem>(2, labelled("X")), "wtorek, 5 stycznia 2027, 2 wydarzenia: X, X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.want);
    EXPECT_EQ(month_day_name(c.language, tuesday, c.items), c.want);
  }
}

// A title that looks like one of the sentence's own places stays as typed.
TEST(MonthDayName, ATitleIsNeverReadAsAPlaceOfTheSentence) {
  const std::vector<DayItem> items{labelled("{events} and {date}")};
  EXPECT_EQ(month_day_name(Language::en, sys_days{2027y / January / 5}, items),
            "Tuesday, 5 January 2027, 1 event: {events} and {date}");
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
