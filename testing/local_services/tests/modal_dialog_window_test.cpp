// A modal dialog takes all input to the window beneath it, and the title
// bar's close button closes the window whatever is open, in a real window:
// wheel turns over "Add Event" and beside it leave the month behind where it
// was; the close button ends the program over the dialog and over the
// drawers, and over an editor holding a typed title it first asks "Discard
// changes?", whose "Discard" ends it; over a wellbeing check-in it asks
// while a note is typed, in words that speak of no event, and ends at once
// without one.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/shown_month.h"

namespace tavik::testing {
namespace {

class ModalDialogWindowRun : public LocalServicesWindowRun {
 protected:
  /// Signs the demo account in and waits for the month it opens on.
  void open_month() {
    record_shown_texts();
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    ASSERT_TRUE(wait_until([&] { return shows(opening_month_title()); }, 30s)) << "no month page";
  }
  /// The month's first column under the dialog's dimming, left of any
  /// dialog: its day numbers and chips move with every scroll of the grid.
  std::vector<Rgb> month_column() const {
    std::vector<Rgb> out;
    for (int dy = kMonthGridTop; dy < kMonthGridBottom; dy += 3) {
      for (int dx = 4; dx < 60; dx += 4) out.push_back(pixel(dx, dy));
    }
    return out;
  }
  /// The title bar's close button, at the window's top right.
  void click_close() const {
    run_command("xdotool mousemove " + std::to_string(x(width - 16)) + " " + std::to_string(y(17)) +
                " click --delay 0 1");
  }
  static bool same(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const Rgb& p, const Rgb& q) { return p.near(q, 0); });
  }
  /// Opens the drawer of the app bar's button at `button_x` and presses the
  /// close button over it; `panel_x` is a blank spot of its panel, well
  /// below its lists.
  void close_over_drawer(int button_x, int panel_x) {
    open_month();
    // The panel pale, and the title bar dimmed grey beside the window buttons.
    const auto drawer_shown = [&] {
      const Rgb panel = pixel(panel_x, 700), page = pixel(panel_x < width / 2 ? 600 : 200, 30);
      return panel.r > 240 && panel.g > 240 && panel.b > 240 && page.r < 235;
    };
    ASSERT_TRUE(click_until(button_x, 63, drawer_shown, 4)) << "no drawer";
    driven->wait_idle();
    click_close();
    EXPECT_TRUE(program_ended()) << "the close button left the program running under the drawer";
  }
  /// Presses the close button over typed text: the window asks "Discard
  /// changes?", saying `loss` of what would be lost, and the program goes
  /// on; the question is kept as `shot`.
  void close_asks(const std::string& shot, const std::string& loss) {
    click_close();
    ASSERT_TRUE(wait_until([&] { return shows("Discard changes?"); }, 20s)) << "the close button did not ask";
    EXPECT_FALSE(group_members(app.group, "tavikcal").empty()) << "the program ended without asking";
    driven->wait_idle_but_caret();
    screenshot(shot);
    EXPECT_TRUE(shows(loss)) << "the question does not say \"" << loss << "\" (see screenshots/" << shot << ".png)";
  }
  // The check-in's note field, below its answer chooser.
  static constexpr int kNoteY = 470;
  bool program_ended() const {
    return wait_until([&] { return group_members(app.group, "tavikcal").empty(); }, 30s);
  }
};

TEST_F(ModalDialogWindowRun, WheelTurnsOverADialogLeaveTheMonthAndCloseEndsTheProgram) {
  open_month();
  ASSERT_TRUE(open_add_event()) << "no Add Event";
  const std::vector<Rgb> before = month_column();
  wheel_down(10);  // over the dialog, in the middle of the window
  run_command("xdotool mousemove " + std::to_string(x(30)) + " " + std::to_string(y(height / 2)));
  run_command("xdotool click --repeat 10 --delay 15 5");  // beside it, over its barrier
  driven->wait_idle();
  screenshot("modal-after-wheel");
  EXPECT_TRUE(shows(opening_month_title())) << "the month behind the dialog scrolled away from its title";
  EXPECT_TRUE(same(month_column(), before)) << "the month behind the dialog moved (see screenshots/modal-after-wheel.png)";

  // Nothing typed: the close button ends the program at once.
  click_close();
  EXPECT_TRUE(program_ended()) << "the close button left the program running over the dialog";
}

TEST_F(ModalDialogWindowRun, CloseEndsTheProgramOverTheAppMenu) { close_over_drawer(31, 60); }

TEST_F(ModalDialogWindowRun, CloseEndsTheProgramOverTheCalendarsDrawer) { close_over_drawer(797, 700); }

TEST_F(ModalDialogWindowRun, CloseOverTypedTextAsksFirstAndDiscardEndsTheProgram) {
  open_month();
  ASSERT_TRUE(open_add_event()) << "no Add Event";
  click(400, 408);  // the title field of the dialog's Details page
  run_command("xdotool type --delay 10 'Unsaved plans'");
  driven->wait_idle_but_caret();
  ASSERT_NO_FATAL_FAILURE(close_asks("modal-close-asks", "What you entered in this event will be lost."));
  // "Keep editing" leads; the next button is "Discard".
  run_command("xdotool key --delay 150 Right Right Return");
  EXPECT_TRUE(program_ended()) << "Discard left the program running (see screenshots/modal-close-asks.png)";
}

// A wellbeing dialog says when it holds typed text: over the check-in
// with a typed note the close button asks first; with the note typed away
// again it ends the program at once.
TEST_F(ModalDialogWindowRun, CloseOverANoteTypedIntoTheCheckInAsksFirstAndWithoutItEndsTheProgram) {
  open_month();
  ASSERT_TRUE(open_wellbeing_page()) << "not on the wellbeing page";
  const Rgb dialog{251, 252, 253};
  ASSERT_TRUE(wait_until([&] { return pixel(kFirstHabitHeaderX, kFirstHabitHeaderY).near(kHabitHeader, 16); }, 30s)) << "no habit cards";
  // "Answer today", the first card's left-hand button; the dialog is probed
  // in its left padding, clear of its date line.
  const auto checkin_shown = [&] { return !pixel(60, 300).near(kWellbeingGround, 6) && pixel(262, 450).near(dialog, 3); };
  ASSERT_TRUE(click_until(100, habit_card_buttons_y(), checkin_shown)) << "Answer today opened no check-in";
  ASSERT_TRUE(wait_until([&] { return shows("Note (optional)"); }, 20s)) << "no note field";
  screenshot("modal-checkin-open");
  ASSERT_TRUE(type_into_field(414, kNoteY, "Rain all morning", "Rain all morning")) << page_state();
  // A check-in note is no event: the question says so in general words.
  ASSERT_NO_FATAL_FAILURE(close_asks("modal-checkin-asks", "What you entered will be lost."));
  // "Keep editing" leads: the check-in stays with its note.
  run_command("xdotool key Return");
  ASSERT_TRUE(wait_until([&] { return !shows("Discard changes?") && shows("Rain all morning"); }, 20s))
      << "Keep editing did not return to the note";
  // The note typed away: nothing typed is left to lose.
  click(414, kNoteY);
  driven->wait_idle_but_caret(3s);
  run_command("xdotool key ctrl+a BackSpace");
  ASSERT_TRUE(wait_until([&] { return !shows("Rain all morning"); }, 10s)) << "the note stayed";
  click_close();
  EXPECT_TRUE(program_ended()) << "the close button left the program running over an untyped check-in";
}

}  // namespace
}  // namespace tavik::testing
