// The month page's bottom bar and what reaches the month at once, in a real
// window of `./scripts/run --local`: the bar names the month the grid shows
// while it scrolls, its zoom lock button decides whether a tapped day's week
// zooms, a calendar given another colour in its form colours its events on
// the month as soon as the drawer shows it, Robin's "Team" shared with the
// demo beside its own "Team" names its owner in the drawer and on its
// events' cards, and under a window manager a
// click on the window while another window has the focus acts as well as
// bringing it forward. What the window shows is read from its pixels and
// from the file TAVIKCAL_SHOWN_TEXT_FILE names (the texts of the last frame
// drawn).

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/shown_month.h"

namespace tavik::testing {
namespace {

// The month grid: 6 rows of 7 day cells below the weekday band, at the
// window's opening size.
// The bottom bar's buttons, 44 wide and 12 apart from 14 in, 30 above the
// window's foot: notifications, zoom lock and today at the left. A point of
// the zoom lock's face clear of its icon.
constexpr int kBarFromBottom = 30, kZoomLockX = 92, kZoomLockFaceX = kZoomLockX - 16;
// The top bar's calendar list button, which opens the calendar drawer.
constexpr int kCalendarsX = 797, kCalendarsY = 63;

class MonthChromeWindowRun : public LocalServicesWindowRun {
 protected:
  void TearDown() override {
    // The helpers go before their display.
    for (pid_t helper : helpers) {
      ::kill(helper, SIGTERM);
      ::waitpid(helper, nullptr, 0);
    }
    LocalServicesWindowRun::TearDown();
  }

  /// Starts the program `argv` names on the test's display.
  void start_helper(std::vector<std::string> argv) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::vector<char*> args;
      for (auto& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      std::_Exit(127);
    }
    if (pid > 0) helpers.push_back(pid);
  }

  /// Starts the window recording what it shows and signs the demo account in.
  void start_signed_in() {
    record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    ASSERT_TRUE(app.wait_idle());
  }

  /// An Openbox on the test's display, managing the windows mapped from
  /// now on as a desktop does: a click on a window in the background gives
  /// it the focus. False when it did not come up.
  bool start_window_manager() {
    start_helper({"openbox"});
    // Its client list is named only once it has finished starting.
    return wait_until(
        [&] {
          const std::string root = run_command("xprop -root _NET_SUPPORTING_WM_CHECK _NET_CLIENT_LIST 2>/dev/null");
          return root.find("_NET_SUPPORTING_WM_CHECK(WINDOW): window id") != std::string::npos &&
                 root.find("_NET_CLIENT_LIST(WINDOW)") != std::string::npos;
        },
        60s);
  }

  /// The month grid's pixels, row by row.
  std::vector<Rgb> grid() const {
    return display->area(left, top + kMonthGridTop, width, kMonthGridBottom - kMonthGridTop);
  }
  /// The share of the grid's pixels that differ from `before`.
  double grid_changed(const std::vector<Rgb>& before) const {
    const auto now = grid();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < now.size() && i < before.size(); ++i) changed += !now[i].near(before[i], 16);
    return now.empty() ? 0.0 : double(changed) / double(now.size());
  }
  /// Pixels of the month grid near `colour`: the chips of one calendar.
  int grid_pixels(const Rgb& colour) const {
    int count = 0;
    for (const Rgb& p : grid()) count += p.near(colour, 20);
    return count;
  }
  /// The calendar drawer is in: its panel is blank below its lists, where
  /// the month shows chips and lines.
  bool calendar_drawer_open() const {
    for (const Rgb& p : display->area(left + 560, top + 560, 200, 150)) {
      if (p.r < 245 || p.g < 245 || p.b < 245) return false;
    }
    return true;
  }
  /// Whether the open drawer's tick box of the family calendar, the third
  /// of the user's own, is in `colour`.
  bool family_box_in(const Rgb& colour) const {
    if (!calendar_drawer_open()) return false;
    int count = 0;
    for (const Rgb& p : display->area(left + 531, top + 215, 20, 19)) count += p.near(colour, 24);
    return count >= 20;
  }
  /// The zoom lock button's face.
  Rgb zoom_lock_face() const { return pixel(kZoomLockFaceX, height - kBarFromBottom); }
  void toggle_zoom_lock() {
    click(kZoomLockX, height - kBarFromBottom);
    app.wait_idle();
  }
  /// Taps the day cell at `row`, `column` beside its number, above its
  /// events, and waits for the view to settle.
  void tap_day(int row, int column) {
    click(width * (2 * column + 1) / 14, kMonthGridTop + row * kMonthRowHeight + 12);
    app.wait_idle();
  }

  std::vector<pid_t> helpers;  // the window manager and the other window
};

TEST_F(MonthChromeWindowRun, TheBottomBarNamesTheShownMonthAndItsZoomLockDecidesWhetherATapZooms) {
  app.stored_zoom_lock = true;
  start_signed_in();
  ASSERT_TRUE(wait_until([&] { return shows(opening_month_title(0)); }, 20s)) << "the bar does not name this month";

  // Stored locked, the month opens on today's week (its second row) zoomed,
  // and unlocked, that zoom eases back. Unlocked, a tapped day is only
  // selected; locked again, the button shows it and a tapped day of the top
  // week (whose cells stay where they are beside the zoomed week) zooms its
  // week; and unlocked once more, the zoomed week eases back. This month's
  // cells are full of chips, which a zoom moves and widens.
  ASSERT_TRUE(app.wait_idle(2s, 60s)) << "the month kept loading";
  const Rgb locked_face = zoom_lock_face();
  auto before = grid();
  toggle_zoom_lock();
  const double unlocked_start = grid_changed(before);
  const Rgb unlocked_face = zoom_lock_face();
  EXPECT_FALSE(unlocked_face.near(locked_face, 8)) << "the button looks the same locked and unlocked";
  before = grid();
  tap_day(1, 2);
  const double unlocked_tap = grid_changed(before);
  toggle_zoom_lock();
  EXPECT_TRUE(zoom_lock_face().near(locked_face, 8)) << "locked again, the button does not say so";
  before = grid();
  tap_day(0, 4);
  screenshot("month-zoom-locked-tap");
  const double locked_tap = grid_changed(before);
  before = grid();
  toggle_zoom_lock();
  const double unlocked_again = grid_changed(before);
  EXPECT_GT(unlocked_start, 0.2) << "the month did not open zoomed on today's week, or unlocking left it so";
  EXPECT_LT(unlocked_tap, 0.05) << "an unlocked tap zoomed";
  EXPECT_GT(locked_tap, 0.2) << "a locked tap did not zoom its week (see screenshots/month-zoom-locked-tap.png)";
  EXPECT_GT(unlocked_again, 0.2) << "unlocking left the week zoomed";

  // Scrolled down month by month, the bar names each month as it comes.
  run_command("xdotool mousemove " + std::to_string(x(width / 2)) + " " + std::to_string(y(height / 2)));
  for (int ahead = 1; ahead <= 3; ++ahead) {
    const std::string title = opening_month_title(ahead);
    for (int step = 0; step < 40 && !shows(title); ++step) {
      run_command("xdotool click --repeat 2 --delay 15 5");
      app.wait_idle();
    }
    ASSERT_TRUE(shows(title)) << "scrolled on, the bar does not name " << title;
  }
}

// The lock is kept: locked and started again, the month opens with the
// button locked and today's week zoomed, where an unlocked start showed the
// plain grid.
TEST_F(MonthChromeWindowRun, AZoomLockSetBeforeARestartHoldsFromTheMonthsFirstFrames) {
  start_signed_in();
  ASSERT_TRUE(wait_until([&] { return shows(opening_month_title(0)); }, 20s)) << "the month did not open";
  ASSERT_TRUE(app.wait_idle(2s, 60s)) << "the month kept loading";
  const auto unlocked_grid = grid();
  const Rgb unlocked_face = zoom_lock_face();
  toggle_zoom_lock();
  const Rgb locked_face = zoom_lock_face();
  ASSERT_FALSE(locked_face.near(unlocked_face, 8)) << "the button looks the same locked and unlocked";
  ASSERT_TRUE(app.stop());

  app.stored_zoom_lock.reset();  // what the program stored
  std::filesystem::remove(home() / "shown");  // the first window's last frame
  app.start(dir / "state");
  ASSERT_TRUE(find_window(app)) << "no window after the restart";
  ASSERT_TRUE(wait_until([&] { return shows(opening_month_title(0)); }, 60s)) << "the restart did not open the month";
  ASSERT_TRUE(app.wait_idle(2s, 60s)) << "the month kept loading";
  screenshot("month-zoom-locked-restart");
  EXPECT_TRUE(zoom_lock_face().near(locked_face, 8)) << "after the restart the button is not locked";
  EXPECT_GT(grid_changed(unlocked_grid), 0.2)
      << "after the restart the month opened unzoomed (see screenshots/month-zoom-locked-restart.png)";
}

TEST_F(MonthChromeWindowRun, ACalendarsNewColourReachesItsChipsAsTheDrawerShowsIt) {
  start_signed_in();
  const Rgb family{0xF4, 0x51, 0x1E};
  ASSERT_TRUE(wait_until([&] { return grid_pixels(family) > 0; }, 60s)) << "no family events on the month";

  // The family calendar's menu in the drawer, "Edit Calendar", its colour
  // field, a pink of the picker's presets (no other calendar's), "Select"
  // and "Save".
  ASSERT_TRUE(click_until(kCalendarsX, kCalendarsY, [&] { return family_box_in(family); }))
      << "the drawer does not list the family calendar";
  app.wait_idle();
  click(701, 230);
  app.wait_idle();
  click(613, 277);
  app.wait_idle();
  click(414, 430);
  app.wait_idle();
  click(364, 527);
  app.wait_idle();
  // The picker's preview: the colour as the window draws it.
  const Rgb chosen = pixel(327, 394);
  ASSERT_FALSE(chosen.near(family, 40)) << "the picker kept the family's colour";
  click(480, 629);
  app.wait_idle();
  click(554, 696);

  // Saved, the drawer shows the new colour; the month's chips show it too,
  // from the same frames on, with the drawer closed over nothing but them.
  ASSERT_TRUE(wait_until([&] { return family_box_in(chosen); }, 60s)) << "the drawer does not show the new colour";
  ASSERT_TRUE(click_until(510, 30, [&] { return !calendar_drawer_open(); })) << "the drawer stays open";
  app.wait_idle();
  screenshot("month-recoloured");
  EXPECT_GT(grid_pixels(chosen), 5000) << "no chip in the new colour (see screenshots/month-recoloured.png)";
  EXPECT_EQ(grid_pixels(family), 0) << "chips keep the old colour (see screenshots/month-recoloured.png)";
}

// The demo account has a "Team" of its own and Robin's, shared with it: the
// drawer and the card of one of Robin's team's events name him, and the
// demo's own calendar keeps its bare name.
TEST_F(MonthChromeWindowRun, ASharedCalendarNamedAsTheUsersOwnNamesItsOwnerInTheDrawerAndOnItsCards) {
  start_signed_in();
  const std::string robins = "Team \u00B7 Robin Vale";
  ASSERT_TRUE(click_until(kCalendarsX, kCalendarsY, [&] { return calendar_drawer_open(); }))
      << "the calendar drawer did not open";
  const bool told_apart = wait_until([&] { return shows(robins) && shows("Team"); }, 30s);
  app.wait_idle();
  screenshot("month-two-teams-drawer");
  EXPECT_TRUE(told_apart) << "the drawer does not tell the two teams apart (see screenshots/month-two-teams-drawer.png)";
  ASSERT_TRUE(click_until(510, 30, [&] { return !calendar_drawer_open(); })) << "the drawer stays open";
  ASSERT_TRUE(wait_until([&] { return !shows(robins); }, 15s)) << "the owner stays named with the drawer closed";

  // A chip of Robin's team, found by its colour, opens its event's card.
  // Its private event shows in that colour too, as "Busy", and opens no
  // card: the chips are tried from the top, one point each (its top left,
  // the first of its pixels met), until a card names him.
  const Rgb team{0x8E, 0x24, 0xAA};
  ASSERT_TRUE(wait_until([&] { return grid_pixels(team) > 0; }, 60s)) << "no event of Robin's team on the month";
  const auto pixels = grid();
  const int column_width = width / 7;
  std::vector<std::pair<int, int>> chips;
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (!pixels[i].near(team, 20)) continue;
    const int x = int(i) % width, y = kMonthGridTop + int(i) / width;
    // Lanes lie 20 px apart, and a chip is a day's width or more.
    const bool known = std::any_of(chips.begin(), chips.end(), [&](const auto& c) {
      return y - (c.second - 3) < 18 && std::abs(x - (c.first - 4)) < column_width;
    });
    if (!known) chips.emplace_back(x + 4, y + 3);
  }
  ASSERT_FALSE(chips.empty());
  bool carded = false;
  for (std::size_t c = 0; c < chips.size() && c < 4 && !carded; ++c) {
    carded = click_until(chips[c].first, chips[c].second, [&] { return shows(robins); }, 1);
  }
  app.wait_idle();
  screenshot("month-two-teams-card");
  EXPECT_TRUE(carded) << "the card of the shared team's event does not name its owner "
                         "(see screenshots/month-two-teams-card.png)";
}

TEST_F(MonthChromeWindowRun, AClickOnTheWindowWhileAnotherHasTheFocusActs) {
  for (const char* program : {"openbox", "xmessage", "xprop"}) {
    if (run_command(std::string("command -v ") + program + " 2>/dev/null").empty()) {
      GTEST_SKIP() << "needs " << program << " (scripts/setup installs it)";
    }
  }
  ASSERT_TRUE(start_window_manager()) << "no window manager";
  start_signed_in();
  if (HasFatalFailure()) return;
  // A small window beside it takes the focus, as another program would.
  start_helper({"xmessage", "-geometry", "+0+0", "another program"});
  std::string other;
  const auto find_other = [&] {
    other = run_command("xdotool search --onlyvisible --class Xmessage 2>/dev/null | head -n 1");
    return !other.empty();
  };
  ASSERT_TRUE(wait_until(find_other, 30s)) << "no other window";
  run_command("xdotool windowactivate --sync " + other);
  ASSERT_TRUE(wait_until([&] { return run_command("xdotool getwindowfocus") == other; }, 10s))
      << "the other window did not take the focus";
  app.wait_idle();

  // One click on the calendar list button: the drawer opens.
  ASSERT_FALSE(calendar_drawer_open());
  click(kCalendarsX, kCalendarsY);
  app.wait_idle();
  screenshot("month-click-through");
  EXPECT_TRUE(calendar_drawer_open()) << "the click that brought the window forward was lost (see screenshots/month-click-through.png)";
}

}  // namespace
}  // namespace tavik::testing
