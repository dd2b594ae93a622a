// The calendar drawer's icon buttons, too narrow a panel for labels, name
// what they do in a hint once the pointer rests on them, in a real window of
// `./scripts/run --local`: the pointer is moved with xdotool, and the hint's
// words are read from the file TAVIKCAL_SHOWN_TEXT_FILE names (the texts of
// the last frame drawn).

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

// The top bar's calendar list button, which opens the calendar drawer.
constexpr int kCalendarListX = 797, kCalendarListY = 63;

class HoverHintWindowRun : public LocalServicesWindowRun {
 protected:
  /// The calendar drawer is in: its panel is blank below its lists, where
  /// the month shows chips and lines.
  bool calendar_drawer_open() const {
    for (const Rgb& p : display->area(left + 560, top + 560, 200, 150)) {
      if (p.r < 245 || p.g < 245 || p.b < 245) return false;
    }
    return true;
  }
  /// Dark pixels where a hint under the icon at (`dx`, `dy`) writes its words.
  int ink_under(int dx, int dy) const {
    int count = 0;
    for (const Rgb& p : display->area(x(dx - 50), y(dy + 22), 100, 24)) count += std::max({p.r, p.g, p.b}) < 140;
    return count;
  }
  void point_at(int dx, int dy) const {
    run_command("xdotool mousemove " + std::to_string(x(dx)) + " " + std::to_string(y(dy)));
  }
};

TEST_F(HoverHintWindowRun, TheCalendarDrawersIconsNameTheirActionOnceThePointerRestsOnThem) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  ASSERT_TRUE(click_until(kCalendarListX, kCalendarListY, [&] { return calendar_drawer_open(); }))
      << "the calendar drawer did not open";
  app.wait_idle();

  // The heading's import and add buttons, the other calendars' add button,
  // and the family calendar's more menu.
  const struct {
    int dx, dy;
    std::string words;
  } icons[] = {{727, 87, "Import calendar"},
               {764, 87, "New Calendar"},
               {764, 418, "Add other calendar"},
               {701, 230, "More options"}};
  // Under each icon before any hint shows.
  std::vector<int> before;
  for (const auto& icon : icons) {
    SCOPED_TRACE(icon.words);
    EXPECT_FALSE(shows(icon.words)) << "shown before the pointer came";
    before.push_back(ink_under(icon.dx, icon.dy));
  }
  for (std::size_t i = 0; i < std::size(icons); ++i) {
    const auto& icon = icons[i];
    SCOPED_TRACE(icon.words);
    point_at(icon.dx, icon.dy);
    const bool named = wait_until([&] { return shows(icon.words); }, 15s);
    const bool written = wait_until([&] { return ink_under(icon.dx, icon.dy) > before[i] + 40; }, 15s);
    screenshot("hover-hint-" + icon.words);
    EXPECT_TRUE(named) << "no hint (see screenshots/hover-hint-" << icon.words << ".png)";
    EXPECT_TRUE(written) << "the hint's words are not drawn under the icon (see screenshots/hover-hint-" << icon.words
                         << ".png)";
    for (const auto& other : icons) {
      if (other.words != icon.words) {
        EXPECT_FALSE(shows(other.words)) << "another icon's hint stays";
      }
    }
  }

  // Off the icons, the hint goes.
  point_at(600, 640);
  EXPECT_TRUE(wait_until([&] { return !shows("More options"); }, 15s)) << "the hint stays without its icon";

  // A press takes it away: the more menu opens without it.
  point_at(701, 230);
  ASSERT_TRUE(wait_until([&] { return shows("More options"); }, 15s));
  click(701, 230);
  EXPECT_TRUE(wait_until([&] { return shows("Edit Calendar") && !shows("More options"); }, 15s))
      << "the hint stays over the opened menu";
}

}  // namespace
}  // namespace tavik::testing
