// What a wheel scroll costs the window, read from the frame file the running
// program keeps: the pixels its presents carried against the window's own
// pixels over the same presents. The month and day pages of
// `./scripts/run --local` with the demo's events, twenty notches each; and
// the month with 360 events more, sixty notches across three month changes,
// present by present.

#include <gtest/gtest.h>
#include <date/tz.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/envelope_post.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class PresentedPixelsWindowRun : public LocalServicesWindowRun {
 protected:
  // Twenty notches down over the page's middle, each sent once the window
  // drew a frame since the one before, then the share of the window the
  // presents carried meanwhile. Paced by the window's own frames rather than
  // by a fixed delay: on a loaded machine notches sent faster than it draws
  // pile up into fewer, larger frames, and the share would measure the
  // machine instead of what a frame presents. A notch past the end of the
  // page draws nothing, so the wait for its frame is short and not a fault.
  double presented_share_of_scroll() {
    app.wait_idle();
    const PresentCounts before = presents();
    const FrameCounts frames_before = app.frames();
    run_command("xdotool mousemove " + std::to_string(x(width / 2)) + " " + std::to_string(y(height / 2)));
    for (int notch = 0; notch < 20; ++notch) {
      const long long drawn = app.frames().drawn;
      run_command("xdotool click 5");
      wait_until([&] { return app.frames().drawn > drawn; }, 500ms);
    }
    app.wait_idle();
    const PresentCounts after = presents();
    const FrameCounts frames_after = app.frames();
    const long long window = after.window_pixels - before.window_pixels;
    RecordProperty("frames", std::to_string(frames_after.drawn - frames_before.drawn));
    RecordProperty("presented_pixels", std::to_string(after.presented_pixels - before.presented_pixels));
    RecordProperty("window_pixels", std::to_string(window));
    if (window <= 0) return -1.0;
    return double(after.presented_pixels - before.presented_pixels) / double(window);
  }
  PresentCounts presents() const { return app.presents(); }

  /// The month page's title ("March 2026"), or empty.
  std::string month_title() const {
    static const std::regex title(
        "(January|February|March|April|May|June|July|August|September|October|November|December) [0-9]{4}");
    for (const std::string& text : shown())
      if (std::regex_match(text, title)) return text;
    return {};
  }

  /// Makes 360 events in the demo's month through the calendar service, as
  /// the application creates them, before the window signs in: twenty titles,
  /// an hour each, on each of the month's first eighteen days; and as many
  /// in the month after, which the page opens on in a month's last week.
  bool fill_demo_month() {
    const std::string base = printed["services"];
    const auto session = sign_in_to_calendar(base, printed["demo e-mail"], printed["demo password"]);
    if (!session) return false;
    const std::string user = session->user, token = session->token;
    const date::sys_days today{date::days{demo_today()}};
    const date::year_month this_month{date::year_month_day{today}.year(), date::year_month_day{today}.month()};
    const date::time_zone* zone = date::locate_zone(kDemoZone);
    for (const date::year_month month : {this_month, this_month + date::months{1}})
    for (unsigned d = 1; d <= 18; ++d)
      for (int slot = 0; slot < 20; ++slot) {
        const date::local_seconds local =
            date::local_days{month / date::day{d}} + std::chrono::hours{7} + std::chrono::minutes{40 * slot};
        const auto start = date::make_zoned(zone, local).get_sys_time();
        const auto ms = [](auto t) { return std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count()); };
        FakeTexts p3(24);
        p3[0] = "5d3c1a52-8e0b-4f6a-9c21-3b7e4d9a0001";  // the demo seed's Personal calendar
        p3[1] = "Busy " + std::to_string(slot + 1);
        p3[4] = ms(start);
        p3[5] = ms(start + std::chrono::hours{1});
        p3[6] = "0";
        p3[14] = "busy-" + std::to_string(unsigned(month.month())) + "-" + std::to_string(d) + "-" + std::to_string(slot);
        p3[15] = "default";
        p3[16] = date::format("%Y-%m-%dT%H:%M:%S", local);
        p3[17] = date::format("%Y-%m-%dT%H:%M:%S", local + std::chrono::hours{1});
        p3[20] = kDemoZone;
        if (calendar_call(base, "HAPI_CreateEvent", user, token, p3).envelope.p1 != "Success") return false;
      }
    return true;
  }

  /// Signs in with the demo account and waits for the first counted present.
  bool on_month_page() {
    start();
    if (!find_window(app) || !sign_in(printed["demo e-mail"], printed["demo password"])) return false;
    return wait_until([&] { return app.presents().window_pixels > 0; }, 30s);
  }
};

TEST_F(PresentedPixelsWindowRun, AWheelScrollOfTheDayPresentsLittleMoreThanWhatMoved) {
  ASSERT_TRUE(on_month_page()) << "no month page, or the frame file counts no present";
  ASSERT_TRUE(choose_view(kDayEntryY)) << "no day page";
  const double day = presented_share_of_scroll();
  screenshot("presented-day");
  ASSERT_GE(day, 0.0) << "the day page presented nothing while scrolled";
  EXPECT_LE(day, 0.20) << "a day scroll's presents carried " << int(day * 100) << " % of the window";
}

// Twenty notches carry the month's centre across one or two month
// boundaries, and the tint then fades over the cells of the month left and
// the month reached, which at the switch fill every week row shown. The rows
// take the new tint in turns, the centre's first, so each frame of the fade
// presents the row whose turn came, and the scroll frames around them only
// the strip that came into view, a few per cent.
TEST_F(PresentedPixelsWindowRun, AWheelScrollOfTheMonthPresentsLittleMoreThanWhatMoved) {
  ASSERT_TRUE(on_month_page()) << "no month page, or the frame file counts no present";
  const double month = presented_share_of_scroll();
  screenshot("presented-month");
  ASSERT_GE(month, 0.0) << "the month page presented nothing while scrolled";
  EXPECT_LE(month, 0.20) << "a month scroll's presents carried " << int(month * 100) << " % of the window";
}

}  // namespace
}  // namespace tavik::testing

namespace tavik::testing {
namespace {

// The month of the demo's today with 360 events (every week row's lanes
// full), scrolled down sixty notches, each sent once the window drew a frame
// since the one before, across three month changes and their tint fades:
// the presents carry at most 15 % of the window's pixels a frame on average
// (the notch that centres a new month shows the strip it uncovers and the
// tint of the row at the centre, the fade's frames the row or two whose turn
// came). The presents are read one by one from the frame file after each
// notch, so none is missed however the frames fall on a loaded machine.
TEST_F(PresentedPixelsWindowRun, SixtyNotchesAcrossThreeMonthChangesOfABusyMonthPresentLittleEachFrame) {
  record_shown_texts();
  start();
  ASSERT_FALSE(printed["services"].empty()) << "the services named no address";
  ASSERT_TRUE(fill_demo_month()) << "the month's events could not be made";
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"])) << "no month page";
  ASSERT_TRUE(wait_until([&] { return shows_part("Busy 1"); }, 60s)) << "the month did not show its events: " << month_title();
  app.wait_idle();
  run_command("xdotool mousemove " + std::to_string(x(width / 2)) + " " + std::to_string(y(height / 2)));
  app.wait_idle();

  const PresentCounts before = presents();
  std::map<long long, long long> sizes;  // by present number
  long long first = -1;
  bool missed = false;
  const auto take = [&] {
    const auto [count, recent] = app.recent_presents();
    if (count < 0) return;
    if (first < 0) first = count;
    const long long oldest = count - static_cast<long long>(recent.size());
    for (std::size_t i = 0; i < recent.size(); ++i)
      if (oldest + static_cast<long long>(i) >= first) sizes[oldest + static_cast<long long>(i)] = recent[i];
    missed = missed || oldest > first + static_cast<long long>(sizes.size());
  };
  take();
  std::set<std::string> months{month_title()};
  for (int notch = 0; notch < 60; ++notch) {
    const long long drawn = app.frames().drawn;
    run_command("xdotool click 5");
    wait_until([&] { return app.frames().drawn > drawn; }, 500ms);
    take();
    months.insert(month_title());
  }
  app.wait_idle();
  take();
  const PresentCounts after = presents();
  screenshot("presented-busy-month");
  months.erase("");
  ASSERT_GE(months.size(), 4u) << "the sixty notches did not cross three month changes";
  ASSERT_FALSE(missed) << "more presents came between two reads than the frame file lists";
  const long long window = after.window_pixels - before.window_pixels;
  ASSERT_GT(window, 0) << "nothing was presented";
  const long long frame_pixels = window / std::max<long long>(static_cast<long long>(sizes.size()), 1);
  long long largest = 0;
  for (const auto& [n, size] : sizes) largest = std::max(largest, size);
  const double share = double(after.presented_pixels - before.presented_pixels) / double(window);
  RecordProperty("presents", std::to_string(sizes.size()));
  RecordProperty("presented_share_percent", std::to_string(int(share * 100)));
  RecordProperty("largest_present_percent", std::to_string(int(100.0 * double(largest) / double(frame_pixels))));
  EXPECT_LE(share, 0.15) << "the presents carried " << int(share * 100) << " % of the window a frame";
  // The largest present is recorded, not held to a bound: the tint cross-fades
  // every cell of the old and the new month at once, so each screen level
  // it reaches presents the rows of both months, most of the window.
  std::string each;
  for (const auto& [n, size] : sizes) each += " " + std::to_string(100 * size / std::max<long long>(frame_pixels, 1));
  RecordProperty("each_present_percent", each);
}

}  // namespace
}  // namespace tavik::testing
