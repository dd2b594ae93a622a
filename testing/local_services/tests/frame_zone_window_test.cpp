// A daily series whose recurrence frame is not the working zone, as a user
// of `./scripts/run --local` makes one from the month: working in
// Europe/Berlin, "Night London" repeats daily from Friday 26 March 2027,
// 01:30–02:30 in Europe/London, over the night both zones put their clocks
// forward. Each night shows it at the same London hour: 02:30 Berlin time,
// 03:30 on the night of the change (01:30 London does not exist then and
// the services move it an hour on), the first night included. "This and
// Following" on that night, with only the title changed, saves.

#include <gtest/gtest.h>

#include <date/date.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/series_night_steps.h"

namespace tavik::testing {
namespace {

class FrameZoneWindowRun : public SeriesNightWindowRun {
 protected:
  // Opens the date-time field at `field_y` of the Time page, moves its hour
  // wheel back `hours_back` hours and its minute wheel on `minutes_on`
  // minutes, a tap on a row at most three rows from the middle at a time
  // (a tapped row turns to the middle), sets it and waits for the field to
  // show `shown_as`.
  bool pick_time(int field_y, int hours_back, int minutes_on, const std::string& shown_as) {
    if (!click_until(415, field_y, [&] { return shows("Set"); })) return false;
    app.wait_idle();
    const auto turn = [&](int wheel_x, int rows) {
      while (rows != 0) {
        const int step = std::clamp(rows, -3, 3);
        click(wheel_x, kWheelsY + step * kWheelRow);
        app.wait_idle();
        rows -= step;
      }
    };
    turn(kHourWheelX, -hours_back);
    turn(kMinuteWheelX, minutes_on);
    click(592, 642);  // Set
    return wait_until([&] { return shows(shown_as); }, 15s);
  }
  // The day page's "Previous day" and "Next day".
  static constexpr int kPreviousDayX = 38, kNextDayX = 789, kDayButtonsY = 119;
  static constexpr int kHourWheelX = 553, kMinuteWheelX = 619, kWheelsY = 471, kWheelRow = 32;
  static constexpr const char* kTitle = "Night London";
};

TEST_F(FrameZoneWindowRun, ALondonFrameSeriesShowsItsLondonHourEveryNightAndSplitsOnTheChangeNight) {
  record_shown_texts();
  app.env.emplace_back("TZ", kDemoZone);
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle(1s, 10s);

  ASSERT_TRUE(focus_month_grid());
  // "n" adds an event on the selected day, moved to Friday 26 March 2027.
  ASSERT_TRUE(select_march_2027(26));
  app.wait_idle(1s, 10s);
  key("n");
  ASSERT_TRUE(wait_until([&] { return shows("Add Event"); }, 15s)) << "\"n\" opened no editor";
  app.wait_idle_but_caret();
  // The title, then the Time page: Repeat Frequency "Days" (its chooser's
  // fourth row), which shows the recurrence frame, the working zone at first.
  click(400, 409);
  run_command(std::string("xdotool type --delay 20 '") + kTitle + "'");
  ASSERT_TRUE(wait_until([&] { return shows(kTitle); }, 15s)) << "the title field did not take the title";
  // (Every page's words are in the frame's texts: the chosen tab's
  // underline tells the page shown.)
  ASSERT_TRUE(click_until(415, 252, [&] { return pixel(414, 282).near(kSwitchOn, 30); })) << "no Time page";
  app.wait_idle_but_caret();
  ASSERT_TRUE(click_until(415, 491, [&] { return shows("Set"); })) << "Repeat Frequency opened no chooser";
  app.wait_idle();
  ASSERT_TRUE(click_until(414, 478, [&] { return shows("Days"); })) << "the frequency list did not open";
  app.wait_idle();
  // The list opens above its dropdown, clear of the chooser's buttons: its
  // seven rows, the dropdown, then Cancel and Set.
  const auto frequencies = dialog_boxes(9);
  ASSERT_GE(frequencies.size(), 9u) << "the frequency list shows no rows";
  click(probe_x(), (frequencies[3].first + frequencies[3].second) / 2);  // Days
  app.wait_idle();
  ASSERT_TRUE(click_until(463, 525, [&] { return shows("Recurrence frame"); })) << "Days gave no recurrence frame";
  EXPECT_TRUE(shows("Repeating events use these local times in Europe/Berlin."));
  app.wait_idle_but_caret();
  ASSERT_TRUE(pick_time(361, 8, 30, "Friday, 26 March 2027  ·  01:30")) << "Starts did not take 01:30";
  // The end keeps the hour's length.
  ASSERT_TRUE(shows("Friday, 26 March 2027  ·  02:30")) << "Ends did not follow to 02:30";
  // The frame's chooser lists every zone under a search field; "London"
  // leaves Europe/London first.
  ASSERT_TRUE(click_until(415, 518, [&] { return shows("Europe/Bratislava"); })) << "the frame chooser did not open";
  app.wait_idle_but_caret();
  click(404, 295);  // Search
  app.wait_idle_but_caret();
  run_command("xdotool type --delay 30 'London'");
  ASSERT_TRUE(wait_until([&] { return shows("Europe/London") && !shows("Europe/Bratislava"); }, 15s))
      << "the search did not find Europe/London";
  app.wait_idle_but_caret();
  click(414, 344);  // its first row
  ASSERT_TRUE(wait_until([&] { return shows("Repeating events use these local times in Europe/London."); }, 15s))
      << "the frame did not become Europe/London";
  app.wait_idle_but_caret();
  screenshot("frame-zone-london");
  key("ctrl+Return");
  const bool closed = wait_until([&] { return !shows("Add Event"); }, 60s);
  app.wait_idle(1s, 10s);
  screenshot("frame-zone-saved");
  ASSERT_TRUE(closed) << "the editor stayed open (see screenshots/frame-zone-saved.png); " << page_state();
  // The month shows the series at its London hour, never an hour before it.
  EXPECT_TRUE(wait_until([&] { return shows("02:30 Night London") && shows("03:30 Night London"); }, 60s))
      << "the month does not show the series at 02:30 and, on the night of the change, 03:30";
  EXPECT_FALSE(shows("01:30 Night London")) << "a night shows the series an hour early";
  ASSERT_TRUE(focus_month_grid());
  key("Return");
  // Night by night, with "Next day": the same London hour each night, an
  // hour later in Berlin on the night both clocks go forward.
  const struct {
    const char* day;
    const char* block;
  } nights[] = {
      {"Fri, 26 March 2027", "02:30–03:30 - Night London"},
      {"Sat, 27 March 2027", "02:30–03:30 - Night London"},
      {"Sun, 28 March 2027", "03:30–04:30 - Night London"},
      {"Mon, 29 March 2027", "02:30–03:30 - Night London"},
  };
  for (const auto& night : nights) {
    if (&night != &nights[0]) {
      ASSERT_TRUE(click_until(kNextDayX, kDayButtonsY, [&] { return shows(night.day); }))
          << "Next day did not reach " << night.day;
    }
    ASSERT_TRUE(wait_until([&] { return shows(night.day); }, 30s)) << "the day page did not open on " << night.day;
    EXPECT_TRUE(wait_until([&] { return shows(night.block); }, 30s))
        << night.day << " does not show " << night.block << " (see screenshots/frame-zone-night.png)";
    if (!shows(night.block)) screenshot("frame-zone-night");
  }

  // Back to the night of the change; its occurrence's card says its hour.
  ASSERT_TRUE(click_until(kPreviousDayX, kDayButtonsY, [&] { return shows("Sun, 28 March 2027"); }))
      << "Previous day did not return to 28 March 2027";
  ASSERT_TRUE(wait_until([&] { return shows("03:30–04:30 - Night London"); }, 30s));
  app.wait_idle(1s, 10s);
  ASSERT_TRUE(open_block_card());
  EXPECT_TRUE(shows("Sun, 28 Mar 2027\\n03:30 – 04:30")) << "the card does not say 03:30 – 04:30";

  ASSERT_TRUE(edit_this_and_following());
  // The editor gives the occurrence's times in its frame, London.
  ASSERT_TRUE(wait_until([&] { return shows("Sunday, 28 March 2027  ·  02:30"); }, 30s))
      << "the editor did not open on the night's 02:30 London time";
  EXPECT_TRUE(shows("Sunday, 28 March 2027  ·  03:30")) << "the editor's end is not 03:30 London time";
  app.wait_idle_but_caret();
  screenshot("frame-zone-editor");

  // Only the title changes.
  const std::string retitled = std::string(kTitle) + " late";
  ASSERT_TRUE(retitle_and_save(retitled, "frame-zone-split"));
  EXPECT_TRUE(wait_until([&] { return shows("03:30–04:30 - " + retitled); }, 60s))
      << "the night does not show the new title at 03:30–04:30 (see screenshots/frame-zone-split.png)";
  EXPECT_TRUE(wait_until([&] { return !splits_titled(retitled).empty(); }, 60s)) << "no split reached the services";
  EXPECT_EQ(splits_titled(retitled),
            (std::vector<std::pair<std::string, std::string>>{{"2027-03-28T02:30:00", "2027-03-28T03:30:00"}}))
      << "not one split from 02:30 to 03:30 London time";
}

}  // namespace
}  // namespace tavik::testing
