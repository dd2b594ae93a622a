// What closes by Escape hands the focus back to the control that opened it
// at once: its ring shows again without another key, so a keyboard user
// sees where they are and a screen reader hears it. On the sign-in page,
// Shift+Tab from the e-mail field reaches the app menu button, Enter opens
// the menu and Escape closes it; the button then shows its focus as it did
// before the menu opened.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "testing/local_services/tests/keyboard_sign_in.h"

namespace tavik::testing {
namespace {

class FocusReturnWindowRun : public KeyboardSignInRun {
 protected:
  /// The menu button at the window's top left, with room for its ring.
  static constexpr int kButtonX = 4, kButtonY = 40, kButtonSide = 56;
  std::vector<Rgb> button() const { return display->area(x(kButtonX), y(kButtonY), kButtonSide, kButtonSide); }
  /// Alike but for the page's ground, whose shade wavers by a step or two.
  static bool alike(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](const Rgb& p, const Rgb& q) { return p.near(q, 8); });
  }
};

TEST_F(FocusReturnWindowRun, EscapeShowsTheMenuButtonFocusedAgainWithoutAnotherKey) {
  ASSERT_TRUE(start_and_type_the_email_by_keys());
  app.wait_idle_but_caret(3s);
  const std::vector<Rgb> unfocused = button();
  key("shift+Tab");
  ASSERT_TRUE(wait_until([&] { return !alike(button(), unfocused); }, 10s)) << "the menu button showed no focus";
  app.wait_idle_but_caret(3s);
  const std::vector<Rgb> focused = button();
  const std::set<std::string> page = shown();

  key("Return");
  const auto menu_open = [&] {
    for (const std::string& text : shown()) {
      if (!page.count(text)) return true;
    }
    return false;
  };
  ASSERT_TRUE(wait_until(menu_open, 15s)) << "Enter on the menu button opened nothing; " << page_state();
  app.wait_idle_but_caret(3s);
  key("Escape");
  ASSERT_TRUE(wait_until([&] { return !menu_open(); }, 15s)) << "Escape left the menu open";
  // No key is pressed from here on.
  EXPECT_TRUE(wait_until([&] { return alike(button(), focused); }, 10s))
      << "the menu button did not show its focus once the menu closed; " << page_state();
}

}  // namespace
}  // namespace tavik::testing
