// A Google account connected in the real window of `./scripts/run --local`:
// the calendar drawer's "Add other calendar", the loopback Google's consent
// page visited by a stand-in browser, the chooser's first calendar, and then
// that calendar's weekly events in their month cells.

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/stand_in_browser.h"

namespace tavik::testing {
namespace {

TEST_F(LocalServicesWindowRun, AConnectedGoogleCalendarsEventsShowInTheirMonthCells) {
  StandInBrowser browser(dir / "browser");
  app.env.emplace_back("PATH", browser.bin().string() + ":" + std::getenv("PATH"));
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The seeded month: no chip of the Google calendar's colour yet.
  const Rgb google{0x03, 0x9B, 0xE5};
  const int grid_top = 121, grid_bottom = 911;
  const auto google_cells = [&] {
    int cells = 0;
    const int row_height = (grid_bottom - grid_top) / 6;
    for (int row = 0; row < 6; ++row) {
      for (int column = 0; column < 7; ++column) {
        const int cx = width * (2 * column + 1) / 14;
        bool chip = false;
        for (int dy = grid_top + row * row_height + 22; dy < grid_top + (row + 1) * row_height - 4 && !chip; dy += 3) {
          chip = pixel(cx, dy).near(google, 16);
        }
        cells += chip;
      }
    }
    return cells;
  };
  EXPECT_EQ(google_cells(), 0);

  // The calendar drawer, its "Add other calendar" button, then "Google Calendar".
  const Rgb band{0xE6, 0xEE, 0xFB};
  const auto dimmed = [&] { return !pixel(20, 103).near(band, 24); };
  ASSERT_TRUE(click_until(796, 63, dimmed)) << "the calendar drawer did not open";
  driven->wait_idle();  // the drawer has slid in
  const auto connect_shown = [&] { return pixel(437, 546).r > 230 && pixel(300, 520).r > 230; };
  ASSERT_TRUE(click_until(764, 418, connect_shown)) << "no Add other calendar dialog";
  screenshot("google-connect");
  const auto chooser_shown = [&] { return pixel(213, 350).near(google, 24); };
  click(437, 546);
  const bool chosen = wait_until(chooser_shown, 30s);
  screenshot("google-chooser");
  ASSERT_TRUE(chosen) << "no calendar chooser (" << browser.visits() << " consent visits)";
  click(400, 350);  // the first calendar's name
  // The calendar drawer stays open over the month: its close button.
  EXPECT_TRUE(click_until(510, 29, [&] { return !dimmed(); })) << "the calendar drawer did not close";

  const bool shown = wait_until([&] { return google_cells() >= 4; }, 30s);
  screenshot("google-month");
  EXPECT_TRUE(shown) << google_cells() << " cells show the Google calendar (see screenshots/google-month.png)";
}

}  // namespace
}  // namespace tavik::testing
