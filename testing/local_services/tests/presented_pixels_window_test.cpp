// What a wheel scroll costs the window, read from the frame file the running
// program keeps: the pixels its presents carried against the window's own
// pixels over the same presents. The month and day pages of
// `./scripts/run --local` with the demo's events, twenty notches each.

#include <gtest/gtest.h>

#include <string>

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
// the month reached, which at the switch fill every week row shown. Each
// frame where the tint reaches another screen level (five between the plain
// and the tinted fill, so four or five frames a fade) changes the fill of all
// those cells, about four fifths of the window, and must show it. The scroll
// frames around them present only the strip that came into view, a few per
// cent; so the share stays low only while those frames are what a scroll
// mostly draws.
TEST_F(PresentedPixelsWindowRun, AWheelScrollOfTheMonthPresentsLittleMoreThanWhatMoved) {
  ASSERT_TRUE(on_month_page()) << "no month page, or the frame file counts no present";
  const double month = presented_share_of_scroll();
  screenshot("presented-month");
  ASSERT_GE(month, 0.0) << "the month page presented nothing while scrolled";
  EXPECT_LE(month, 0.20) << "a month scroll's presents carried " << int(month * 100) << " % of the window";
}

}  // namespace
}  // namespace tavik::testing
