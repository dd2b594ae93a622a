// The calendar pages keep the user's place in a real window: the month
// scrolled into next year, the year page opens on that year; a day tapped
// there opens the day page on it, and the month page chosen after it shows
// that day's month. What the window names is read from the texts of its
// last frame.

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/shown_month.h"

namespace tavik::testing {
namespace {

class CalendarPlaceWindowRun : public LocalServicesWindowRun {
 protected:
  // The first shown text matching `pattern`'s groups 1 and 2 ("" and the
  // whole text where it has none), joined by a space; empty when none shows.
  std::string shown_match(const std::regex& pattern) const {
    for (const std::string& text : shown()) {
      std::smatch m;
      if (!std::regex_match(text, m, pattern)) continue;
      return m.size() > 2 ? m.str(1) + " " + m.str(2) : m.str(0);
    }
    return {};
  }
  // The month page's title ("March 2025").
  std::string month_title() const {
    static const std::regex title(
        "(January|February|March|April|May|June|July|August|September|October|November|December) [0-9]{4}");
    return shown_match(title);
  }
  // The day page's title ("Tue, 18 March 2025") as its month's title.
  std::string day_page_month() const {
    static const std::regex title("[A-Z][a-z]+, [0-9]+ ([A-Z][a-z]+) ([0-9]{4})");
    return shown_match(title);
  }
};

TEST_F(CalendarPlaceWindowRun, YearOpensOnTheMonthsYearAndADayTappedThereLeadsTheMonthToItsMonth) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  const std::string opening = opening_month_title();
  ASSERT_TRUE(wait_until([&] { return month_title() == opening; }, 30s)) << "the month opened on " << month_title();
  const std::string this_year = opening.substr(opening.size() - 4);
  const std::string next_year = std::to_string(std::stoi(this_year) + 1);

  // The month scrolled into next year, past its first months.
  for (int i = 0; i < 30 && !(month_title().ends_with(next_year) && !month_title().starts_with("January") &&
                              !month_title().starts_with("February"));
       ++i) {
    wheel_down(8);
  }
  const std::string scrolled = month_title();
  ASSERT_TRUE(scrolled.ends_with(next_year)) << "the month did not scroll into " << next_year << ": " << scrolled;
  screenshot("place-month-scrolled");

  // The year page, then a day in the middle of it: the day page names a day
  // of the scrolled month's year.
  ASSERT_TRUE(choose_view(kYearEntryY)) << "no year page";
  screenshot("place-year");
  std::string tapped;
  // Days of the second row of month grids, where the year page brings the
  // month it opens on.
  for (const auto& [dx, dy] : {std::pair{width / 2, 520}, std::pair{width / 2 + 10, 555},
                               std::pair{width / 6, 555}, std::pair{width * 5 / 6, 520}}) {
    click(dx, dy);
    if (wait_until([&] { return !day_page_month().empty(); }, 10s)) {
      tapped = day_page_month();
      break;
    }
  }
  if (tapped.empty()) {
    for (const std::string& text : shown()) ADD_FAILURE() << "shown: " << text;
  }
  ASSERT_FALSE(tapped.empty()) << "no tap on the year page opened a day (see screenshots/place-year.png)";
  screenshot("place-day");
  EXPECT_TRUE(tapped.ends_with(next_year)) << "the year page opened on another year than the month's (" << scrolled
                                           << "): the day tapped is in " << tapped;

  // The month page after the day page stands on the tapped day's month.
  ASSERT_TRUE(choose_view(kMonthEntryY)) << "no month page";
  EXPECT_TRUE(wait_until([&] { return month_title() == tapped; }, 20s))
      << "the month after the day of " << tapped << " shows " << month_title();
  screenshot("place-month-after-day");
}

}  // namespace
}  // namespace tavik::testing
