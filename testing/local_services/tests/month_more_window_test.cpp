// A busy day of the month page through `./scripts/run --local`: the events
// its cell has no room for are counted as "+N more", and a click on that
// count shows the day's events, the hidden ones among them, each of which
// opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <date/tz.h>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class MonthMoreWindowRun : public LocalServicesWindowRun {
 protected:
  // The month's six rows at the window's opening size, and the bottom bar.
  static constexpr int kGridTop = 121, kGridBottom = 911, kBottomBar = 61;

  bool dimmed() const { return !pixel(20, 103).near(kMonthWeekdayBand, 24); }
  // Whether any shown text ends with `title` (a chip or a box puts the time
  // before it).
  bool shows_title(const std::string& title) const {
    for (const auto& text : shown()) {
      if (text.size() >= title.size() && text.compare(text.size() - title.size(), title.size(), title) == 0) {
        return true;
      }
    }
    return false;
  }
  // Whether a shown text names `day` as a date: its weekday and month in
  // full, its day and its year.
  bool shows_date(std::chrono::sys_days day) const {
    static const char* const kWeekdays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
    const std::chrono::year_month_day ymd{day};
    const std::string weekday = kWeekdays[std::chrono::weekday{day}.c_encoding()];
    const std::string month = kMonths[unsigned(ymd.month()) - 1];
    const std::string number = std::to_string(unsigned(ymd.day()));
    const std::string year = std::to_string(int(ymd.year()));
    for (const auto& text : shown()) {
      const auto at = text.find(number);
      const bool day_there = at != std::string::npos && (at + number.size() == text.size() ||
                                                         !std::isdigit(static_cast<unsigned char>(text[at + number.size()])));
      if (day_there && text.find(weekday) != std::string::npos && text.find(month) != std::string::npos &&
          text.find(year) != std::string::npos) {
        return true;
      }
    }
    return false;
  }
  // Adds an event with `title` on the selected day through "+". With
  // `expected_day`, the editor's Time page must show the dialog opened on
  // one of those days first.
  bool add_event(const std::string& title, const std::vector<std::chrono::sys_days>& expected_day = {}) {
    if (!click_until(797, 942, [&] { return dimmed(); })) return false;
    app.wait_idle();
    if (!expected_day.empty()) {
      click(414, 252);  // the "Time" tab
      app.wait_idle();
      const bool on_day = wait_until(
          [&] {
            return std::any_of(expected_day.begin(), expected_day.end(), [&](auto day) { return shows_date(day); });
          },
          15s);
      screenshot("month-more-editor-time");
      EXPECT_TRUE(on_day) << "the editor did not open on the selected day (see screenshots/month-more-editor-time.png)";
      click(241, 252);  // back to "Details"
      app.wait_idle();
    }
    click(400, 409);
    run_command("xdotool type --delay 20 '" + title + "'");
    click(604, 742);  // Save
    return wait_until([&] { return !dimmed(); }, 60s) && app.wait_idle();
  }
};

// The run adds its events to the day the month selects as today, in the
// demo's zone: a run that met midnight there would add the last of them to
// the next day, which the page then selects, and find the count it clicks
// short of them. One that starts in a day's last minutes (a run takes under
// a minute, a few on a loaded machine) waits for the next day first.
void wait_clear_of_midnight() {
  constexpr auto kLongestRun = std::chrono::minutes(5);
  const auto local = date::make_zoned(kDemoZone, std::chrono::system_clock::now()).get_local_time();
  const auto left = std::chrono::floor<std::chrono::days>(local) + std::chrono::days(1) - local;
  if (left < kLongestRun) std::this_thread::sleep_for(left + std::chrono::seconds(2));
}

TEST_F(MonthMoreWindowRun, AClickOnADaysCountShowsItsHiddenEventsAndEachOpens) {
  wait_clear_of_midnight();
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle();

  // Six events on today, the day a fresh month selects: more than the five
  // lanes of a cell, so at most four show and a count takes the fifth lane.
  std::vector<std::string> titles;
  for (int i = 1; i <= 6; ++i) titles.push_back("Harbour visit " + std::to_string(i));
  // The first opens on today: the Time page names it (today in the demo's
  // working zone, or in UTC's, which differ near midnight).
  const auto now = std::chrono::system_clock::now();
  const auto working = date::make_zoned(kDemoZone, now).get_local_time();
  const std::vector<std::chrono::sys_days> today = {
      std::chrono::floor<std::chrono::days>(now),
      std::chrono::sys_days{std::chrono::floor<std::chrono::days>(working).time_since_epoch()}};
  ASSERT_TRUE(add_event(titles.front(), today)) << titles.front();
  for (std::size_t i = 1; i < titles.size(); ++i) ASSERT_TRUE(add_event(titles[i])) << titles[i];
  app.wait_idle();
  std::vector<std::string> hidden;
  for (const auto& title : titles) {
    if (!shows_title(title)) hidden.push_back(title);
  }
  screenshot("month-more-busy");
  ASSERT_FALSE(hidden.empty()) << "every new event shows in today's cell (see screenshots/month-more-busy.png)";

  // Today's cell: its day-number band is drawn in a warm tint.
  const int row_height = (kGridBottom - kGridTop) / 6, column_width = width / 7;
  int today_row = -1, today_column = -1;
  for (int row = 0; row < 6 && today_row < 0; ++row) {
    for (int c = 0; c < 7 && today_row < 0; ++c) {
      const Rgb p = pixel(c * column_width + 10, kGridTop + row * row_height + 6);
      if (p.r - p.b > 15) today_row = row, today_column = c;
    }
  }
  ASSERT_GE(today_row, 0) << "no cell is drawn as today (see screenshots/month-more-busy.png)";

  // A click on the count (lanes start 26 px below a row's top, 18 px high
  // and 2 px apart) shows the day's events, the hidden ones too.
  click(today_column * column_width + 30, kGridTop + today_row * row_height + 26 + 4 * 20 + 9);
  const std::string& target = hidden.back();
  const bool listed = wait_until([&] { return shows_title(" - " + target); }, 30s);
  app.wait_idle();
  screenshot("month-more-day");
  ASSERT_TRUE(listed) << target << " is not shown after the click (see screenshots/month-more-day.png)";

  // The hidden event opens: its box is one of the day's boxes, tried from
  // the right edge leftwards (of events at one time, the one made last goes
  // rightmost) until its card shows.
  const auto saturated = [&](int dx, int dy) {
    const Rgb p = pixel(dx, dy);
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 100;
  };
  constexpr int kBodyLeft = 72, kBodyTop = 190;
  const int body_right = width - 6, body_bottom = height - kBottomBar - 10;
  bool opened = false;
  int tries = 0;
  for (int column = 12; column >= 1 && !opened && tries < 16; --column) {
    const int dx = column == 12 ? body_right - 10 : kBodyLeft + (body_right - kBodyLeft) * (2 * column - 1) / 24;
    for (int dy = kBodyTop; dy < body_bottom && !opened && tries < 16; ++dy) {
      if (!saturated(dx, dy)) continue;
      int end = dy;
      while (end < body_bottom && saturated(dx, end)) ++end;
      if (end - dy >= 12) {
        ++tries;
        click(dx, (dy + end) / 2);
        if (wait_until([&] { return dimmed(); }, 10s)) {
          app.wait_idle();
          opened = shows(target);
          if (opened) break;
          run_command("xdotool key Escape");
          wait_until([&] { return !dimmed(); }, 10s);
          app.wait_idle();
        }
      }
      dy = end;
    }
  }
  screenshot("month-more-opened");
  EXPECT_TRUE(opened) << target << " did not open from the day (see screenshots/month-more-opened.png)";
}

}  // namespace
}  // namespace tavik::testing
