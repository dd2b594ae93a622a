// A daily series across the night the clocks go forward, as a user of
// `./scripts/run --local` meets it: made at 02:30–03:30 Berlin time over
// 28 March 2027, when Berlin skips 02:00–03:00. The user goes there with
// the month's keys, sees that night's occurrence on its day page and card
// with its whole hour, 03:30–04:30, and renames it and the following ones
// with "This and Following Events"; the day shows the new title that night
// and the services hold one split from 03:30 to 04:30.

#include <gtest/gtest.h>

#include <date/tz.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/series_night_steps.h"

namespace tavik::testing {
namespace {

class ClockChangeSeriesWindowRun : public SeriesNightWindowRun {
 protected:
  // Makes the series in the demo account through the calendar service, as
  // the program creates one: from Friday 26 March 2027, 02:30–03:30 Berlin
  // time, daily five times.
  bool make_series() {
    const auto session = sign_in_to_calendar(printed["services"], printed["demo e-mail"], printed["demo password"]);
    if (!session) return false;
    const date::local_seconds first =
        date::local_days{date::year{2027} / 3 / 26} + std::chrono::hours{2} + std::chrono::minutes{30};
    const auto start_at = date::make_zoned(date::locate_zone(kDemoZone), first).get_sys_time();
    const auto ms = [](auto t) {
      return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
    };
    FakeTexts p3(24);
    p3[0] = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0001";  // the demo seed's Personal calendar
    p3[1] = kTitle;
    p3[4] = ms(start_at);
    p3[5] = ms(start_at + std::chrono::hours{1});
    p3[6] = "0";
    p3[9] = "FREQ=DAILY;COUNT=5";
    p3[14] = "night-shift-series";
    p3[15] = "recurrence_master";
    p3[16] = date::format("%Y-%m-%dT%H:%M:%S", first);
    p3[17] = date::format("%Y-%m-%dT%H:%M:%S", first + std::chrono::hours{1});
    p3[20] = kDemoZone;
    return calendar_call(printed["services"], "HAPI_CreateEvent", session->user, session->token, p3).envelope.p1 ==
           "Success";
  }
  static constexpr const char* kTitle = "Night shift";
};

TEST_F(ClockChangeSeriesWindowRun, TheSpringForwardNightShowsItsWholeHourAndThisAndFollowingSavesThere) {
  record_shown_texts();
  app.env.emplace_back("TZ", kDemoZone);
  start();
  ASSERT_FALSE(printed["services"].empty()) << "the services named no address";
  ASSERT_TRUE(make_series()) << "the series could not be made";
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  app.wait_idle(1s, 10s);

  ASSERT_TRUE(focus_month_grid());
  // Today is the demo's seed day; the selected day moves to 28 March 2027,
  // and Enter opens it.
  ASSERT_TRUE(select_march_2027(28));
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Sun, 28 March 2027"); }, 30s)) << "Enter did not open 28 March 2027";
  app.wait_idle(1s, 10s);
  screenshot("clock-change-day");
  // The night's occurrence starts an hour late, in the gap's stead, and
  // keeps its whole hour.
  const std::string block = std::string("03:30–04:30 - ") + kTitle;
  ASSERT_TRUE(wait_until([&] { return shows(block); }, 30s))
      << "the night's occurrence does not show 03:30–04:30 (see screenshots/clock-change-day.png)";

  // Its card says the same.
  ASSERT_TRUE(open_block_card());
  EXPECT_TRUE(shows("Sun, 28 Mar 2027\\n03:30 – 04:30")) << "the card does not say 03:30 – 04:30";
  screenshot("clock-change-card");

  ASSERT_TRUE(edit_this_and_following());
  ASSERT_TRUE(wait_until([&] { return shows("Sunday, 28 March 2027  ·  03:30"); }, 30s))
      << "the editor did not open on the night's 03:30";
  EXPECT_TRUE(shows("Sunday, 28 March 2027  ·  04:30")) << "the editor's end is not 04:30";
  app.wait_idle_but_caret();
  screenshot("clock-change-editor");

  // Only the title changes.
  const std::string retitled = std::string(kTitle) + " late";
  ASSERT_TRUE(retitle_and_save(retitled, "clock-change-saved"));
  EXPECT_TRUE(wait_until([&] { return shows(std::string("03:30–04:30 - ") + retitled); }, 60s))
      << "the night does not show the new title at 03:30–04:30 (see screenshots/clock-change-saved.png)";
  EXPECT_TRUE(wait_until([&] { return !splits_titled(retitled).empty(); }, 60s)) << "no split reached the services";
  EXPECT_EQ(splits_titled(retitled),
            (std::vector<std::pair<std::string, std::string>>{{"2027-03-28T03:30:00", "2027-03-28T04:30:00"}}))
      << "not one split from 03:30 to 04:30";
}

}  // namespace
}  // namespace tavik::testing
