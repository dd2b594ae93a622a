// The wellbeing page of `./scripts/run --local` in a real window: reached
// from the drawer, idle once loaded, and its "New Habit" button opening the
// preset dialog with its three pictures, which leads on to the custom habit
// dialog. Idle means no frame run and none drawn for five seconds.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// The pictures' colour families: a teal sky, a sunset, a night.
bool teal(const Rgb& p) { return p.g > p.r + 30 && p.b > p.r && p.g + 10 >= p.b; }
bool sunset(const Rgb& p) { return p.r > p.g + 30 && p.g > p.b; }
bool night(const Rgb& p) { return p.b > p.r + 30 && p.b > p.g + 20 && p.r < 120; }

class WellbeingWindowRun : public LocalServicesWindowRun {
 protected:
  // Share of a patch at a picture's lower left, clear of its caption and
  // drawing, whose pixels are of `family`.
  double share(int centre_y, const std::function<bool(const Rgb&)>& family) const {
    int hits = 0, all = 0;
    for (int dx = 300; dx <= 330; dx += 10) {
      for (int dy = centre_y + 15; dy <= centre_y + 35; dy += 5, ++all) hits += family(pixel(dx, dy));
    }
    return double(hits) / all;
  }
};

TEST_F(WellbeingWindowRun, NewHabitShowsThreePicturesThenTheCustomHabitDialogAndIdleViewsDrawNothing) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));

  // The drawer's "Wellbeing" entry; the page's bar then shows "New Habit".
  const auto drawer_open = [&] { return pixel(170, 124).near(Rgb{0xE0, 0x69, 0x34}, 24); };
  ASSERT_TRUE(click_until(31, 63, drawer_open, 4)) << "the drawer did not open";
  const auto on_wellbeing = [&] { return !drawer_open() && pixel(width / 2, 300).near(Rgb{247, 251, 254}, 6); };
  ASSERT_TRUE(click_until(174, 338, on_wellbeing)) << "not on the wellbeing page";

  const FrameCounts page_idle = idle_frames(app);
  EXPECT_EQ(page_idle.host, 0) << "an idle wellbeing page runs no frames";
  EXPECT_EQ(page_idle.drawn, 0) << "an idle wellbeing page draws nothing";

  // "New Habit", right-aligned in the top bar.
  const auto pictures_shown = [&] {
    return share(332, teal) > 0.7 && share(444, sunset) > 0.7 && share(557, night) > 0.7;
  };
  const bool shown = click_until(width - 59, 63, pictures_shown);
  screenshot("wellbeing-new-habit");
  ASSERT_TRUE(shown) << "no preset pictures: " << share(332, teal) << " " << share(444, sunset) << " "
                     << share(557, night) << " (see screenshots/wellbeing-new-habit.png)";
  const FrameCounts dialog_idle = idle_frames(app);
  EXPECT_EQ(dialog_idle.host, 0) << "an idle dialog runs no frames";
  EXPECT_EQ(dialog_idle.drawn, 0) << "an idle dialog draws nothing";

  // "Add a custom habit" below the pictures: the pictures go, a dialog stays
  // over the dimmed page.
  const Rgb scrim = pixel(60, 300);
  const auto custom_shown = [&] {
    return share(332, teal) < 0.2 && share(444, sunset) < 0.2 && share(557, night) < 0.2 && pixel(60, 300).near(scrim, 4);
  };
  EXPECT_TRUE(click_until(414, 639, custom_shown)) << "the custom habit dialog did not replace the presets";
  screenshot("wellbeing-custom-habit");
  // The "On Colour" field's swatch shows its colour left of its line.
  const auto swatch_near = [&](int cx, int cy, const Rgb& colour) {
    for (int dy = -4; dy <= 4; ++dy)
      for (int dx = -4; dx <= 4; ++dx)
        if (pixel(cx + dx, cy + dy).near(colour, 8)) return true;
    return false;
  };
  EXPECT_TRUE(swatch_near(321, 437, Rgb{0x5D, 0xAD, 0xEC})) << "no swatch (see screenshots/wellbeing-custom-habit.png)";
  // The dialog's fill runs unbroken from its left border to its fields: no
  // line of the page shows through it.
  const Rgb fill = pixel(290, 353);
  for (int dx = 284; dx <= 299; ++dx) EXPECT_TRUE(pixel(dx, 353).near(fill, 2)) << "a line in the dialog at x " << dx;
  run_command("xdotool key Escape");
  ASSERT_TRUE(wait_until([&] { return pixel(60, 300).near(Rgb{247, 251, 254}, 6); }, 5s)) << "Escape left the dialog";

  // The bar's section choices: "New Habit" opens the dialog of the shown
  // section, never the presets again.
  const auto section_dialog = [&] {
    return !pixel(60, 300).near(Rgb{247, 251, 254}, 6) && share(332, teal) < 0.2 && share(444, sunset) < 0.2 &&
           share(557, night) < 0.2;
  };
  for (const auto& [x, name] : {std::pair{221, "wellbeing-three-good-things"}, std::pair{355, "wellbeing-affirmations"}}) {
    click(x, 63);
    std::this_thread::sleep_for(1s);
    const bool opened = click_until(width - 59, 63, section_dialog);
    screenshot(name);
    EXPECT_TRUE(opened) << "no dialog for " << name;
    run_command("xdotool key Escape");
    EXPECT_TRUE(wait_until([&] { return pixel(60, 300).near(Rgb{247, 251, 254}, 6); }, 5s)) << name;
  }

  // Back on the habits, a card's "View Habit" opens the habit's month, which
  // is idle once shown. Cards are 280 to 440 px wide after the list's 16 px
  // inset: 266 px in is on the first card's right-hand button at any width.
  click(103, 63);
  std::this_thread::sleep_for(1s);
  const Rgb banner = pixel(100, 150);
  const bool detail = click_until(266, 399, [&] { return !pixel(100, 150).near(banner, 6); });
  screenshot("wellbeing-habit-detail");
  ASSERT_TRUE(detail) << "View Habit did not open the habit's page";
  const FrameCounts detail_idle = idle_frames(app);
  EXPECT_EQ(detail_idle.host, 0) << "an idle habit page runs no frames";
  EXPECT_EQ(detail_idle.drawn, 0) << "an idle habit page draws nothing";
}

}  // namespace
}  // namespace tavik::testing
