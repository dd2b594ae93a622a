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
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class ClockChangeSeriesWindowRun : public LocalServicesWindowRun {
 protected:
  // The boxes (fields, dropdowns, buttons) of a dialog over the page, read
  // just right of the window's middle, which the chooser's are wide across.
  std::vector<std::pair<int, int>> dialog_boxes(std::size_t at_least) const {
    return form_boxes_at(probe_x(), 20, at_least, 15s);
  }
  int probe_x() const { return width / 2 + 40; }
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
  // The top of the first event block on the day page taller than a chip:
  // a run of coloured pixels down a line right of the hours.
  int event_block_top() const {
    int run = 0;
    for (int dy = 150; dy < height - 80; ++dy) {
      const Rgb p = pixel(width * 3 / 5, dy);
      const bool coloured = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80;
      run = coloured ? run + 1 : 0;
      if (run >= 40) return dy - 39;
    }
    return -1;
  }
  // The journaled splits of the series' title `title`, each as its local
  // start and end.
  std::vector<std::pair<std::string, std::string>> splits_titled(const std::string& title) const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& request : journaled_requests()) {
      const auto envelope = FakeEnvelope::from_json(request.body);
      if (envelope && envelope->req == "HAPI_SplitRecurringSeries" && envelope->p3.size() > 15 &&
          envelope->p3[5] == title) {
        out.emplace_back(envelope->p3[14], envelope->p3[15]);
      }
    }
    return out;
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

  // Tab to the month grid ("n" opens "Add Event" there and nowhere before).
  bool on_grid = false;
  for (int stop = 0; stop < 12 && !on_grid; ++stop) {
    key("Tab");
    key("n");
    on_grid = wait_until([&] { return shows("Add Event"); }, 3s);
  }
  ASSERT_TRUE(on_grid) << "Tab never reached the month grid; " << page_state();
  app.wait_idle_but_caret();
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !shows("Add Event"); }, 15s)) << "Escape left the editor open";

  // Today is the demo's seed day; PageDown moves the selected day a month
  // on, then the arrows to 28 March 2027, and Enter opens it.
  const date::year_month_day today{date::sys_days{date::days{demo_today()}}};
  const date::year_month_day night{date::year{2027} / 3 / 28};
  ASSERT_TRUE(date::sys_days{today} < date::sys_days{night}) << "the run needs a seed day before the night";
  const int months = (int(night.year()) - int(today.year())) * 12 + int(unsigned(night.month())) -
                     int(unsigned(today.month()));
  for (int i = 0; i < months; ++i) key("Next");
  // The day of the month PageDown keeps, or the month's last where it has fewer.
  date::year_month_day landed = today;
  for (int i = 0; i < months; ++i) {
    const date::year_month next = landed.year() / landed.month() + date::months{1};
    landed = next / std::min(landed.day(), (next / date::last).day());
  }
  for (int d = int(unsigned(landed.day())); d < 28; ++d) key("Right");
  for (int d = int(unsigned(landed.day())); d > 28; --d) key("Left");
  ASSERT_TRUE(wait_until([&] { return shows("March 2027"); }, 15s)) << "PageDown did not reach March 2027";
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
  const int top_y = event_block_top();
  ASSERT_GE(top_y, 0) << "no event block on the day page";
  ASSERT_TRUE(click_until(width * 3 / 5, top_y + 20, [&] { return shows("Recurring Event"); }))
      << "the occurrence opened no card";
  EXPECT_TRUE(shows("Sun, 28 Mar 2027\\n03:30 – 04:30")) << "the card does not say 03:30 – 04:30";
  screenshot("clock-change-card");

  // Edit (the card's first button), "This and Following Events", then the
  // chooser's Edit (its main button).
  key("Tab");
  key("Return");
  ASSERT_TRUE(wait_until([&] { return shows("Edit Recurring Event"); }, 15s)) << "Edit opened no scope chooser";
  app.wait_idle(1s, 10s);
  const auto chooser = dialog_boxes(2);
  ASSERT_GE(chooser.size(), 2u) << "the chooser shows no dropdown";
  ASSERT_TRUE(click_until(probe_x(), (chooser[0].first + chooser[0].second) / 2,
                          [&] { return shows("This and Following Events"); }))
      << "the scope dropdown did not open";
  app.wait_idle(1s, 10s);
  // Its list opens above the dropdown, clear of the chooser's buttons: its
  // three rows, then the dropdown.
  const auto rows = dialog_boxes(3);
  screenshot("clock-change-scope-list");
  ASSERT_GE(rows.size(), 3u) << "the dropdown's list shows no rows";
  click(probe_x(), (rows[1].first + rows[1].second) / 2);
  ASSERT_TRUE(wait_until([&] { return shows("This and Following Events") && !shows("All Events in the Series"); }, 15s))
      << "the dropdown did not take \"This and Following Events\"";
  key("ctrl+Return");
  ASSERT_TRUE(wait_until([&] { return shows("Sunday, 28 March 2027  ·  03:30"); }, 30s))
      << "the editor did not open on the night's 03:30";
  EXPECT_TRUE(shows("Sunday, 28 March 2027  ·  04:30")) << "the editor's end is not 04:30";
  app.wait_idle_but_caret();
  screenshot("clock-change-editor");

  // Only the title changes. The editor's boxes down its middle: the
  // calendar, the event type, then the title.
  const auto fields = dialog_boxes(3);
  ASSERT_GE(fields.size(), 3u) << "the editor shows no title field";
  const std::string retitled = std::string(kTitle) + " late";
  bool typed = false;
  for (int attempt = 0; attempt < 3 && !typed; ++attempt) {
    click(probe_x(), (fields[2].first + fields[2].second) / 2);
    app.wait_idle_but_caret(3s);
    key("ctrl+a");
    run_command("xdotool type --delay 30 '" + retitled + "'");
    typed = wait_until([&] { return shows(retitled); }, 10s);
  }
  ASSERT_TRUE(typed) << "the title field did not take the new title";
  key("ctrl+Return");
  const bool closed = wait_until([&] { return !shows("Edit Event"); }, 60s);
  app.wait_idle(1s, 10s);
  screenshot("clock-change-saved");
  ASSERT_TRUE(closed) << "the editor stayed open (see screenshots/clock-change-saved.png); " << page_state();
  EXPECT_TRUE(wait_until([&] { return shows(std::string("03:30–04:30 - ") + retitled); }, 60s))
      << "the night does not show the new title at 03:30–04:30 (see screenshots/clock-change-saved.png)";
  EXPECT_TRUE(wait_until([&] { return !splits_titled(retitled).empty(); }, 60s)) << "no split reached the services";
  EXPECT_EQ(splits_titled(retitled),
            (std::vector<std::pair<std::string, std::string>>{{"2027-03-28T03:30:00", "2027-03-28T04:30:00"}}))
      << "not one split from 03:30 to 04:30";
}

}  // namespace
}  // namespace tavik::testing
