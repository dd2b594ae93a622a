// The sign-in form's password from the keyboard alone, in `./scripts/run
// --local`: Tab into the password field and type, Tab on to the eye beside
// it, and Space shows the password in the clear where the stars were; Space
// again hides it. Shift+Tab goes back into the field, which takes what is
// typed, and Tab past the eye reaches "Forgot Password?". Each key waits for
// what the window shows (the shown-text file), never for a fixed time.

#include <gtest/gtest.h>

#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class PasswordRevealWindowRun : public LocalServicesWindowRun {
 protected:
  void type(const std::string& text) const { run_command("xdotool type --delay 30 '" + text + "'"); }
};

TEST_F(PasswordRevealWindowRun, SpaceOnTheEyeShowsAndHidesThePasswordTypedByKeys) {
  record_shown_texts();
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  ASSERT_TRUE(wait_until([&] { return shows("Forgot Password?"); }, 60s)) << "no sign-in page";
  app.wait_idle_but_caret(3s);
  // Tab in reading order reaches the e-mail field after the top bar's menu
  // button; a button takes no typed letters.
  bool in_email = false;
  for (int stop = 0; stop < 3 && !in_email; ++stop) {
    key("Tab");
    type(printed["demo e-mail"]);
    in_email = wait_until([&] { return shows(printed["demo e-mail"]); }, 5s);
  }
  ASSERT_TRUE(in_email) << "Tab did not reach the e-mail field; " << page_state();

  const std::string secret = "Eye2seeIt";
  const std::string stars(secret.size(), '*');
  key("Tab");
  type(secret);
  ASSERT_TRUE(wait_until([&] { return shows(stars); }, 10s)) << "the password field did not take the typing; " << page_state();
  EXPECT_FALSE(shows(secret)) << "the password shows before the eye was used";

  // Tab goes to the eye: Space there shows the password where the stars were.
  key("Tab");
  key("space");
  ASSERT_TRUE(wait_until([&] { return shows(secret) && !shows(stars); }, 10s))
      << "Space on the eye did not show the password; " << page_state();
  screenshot("password-revealed-by-keys");
  key("space");
  ASSERT_TRUE(wait_until([&] { return shows(stars) && !shows(secret); }, 10s))
      << "Space again on the eye did not hide the password; " << page_state();

  // Shift+Tab goes back into the field, which takes the next letter.
  key("shift+Tab");
  type("x");
  ASSERT_TRUE(wait_until([&] { return shows(stars + "*"); }, 10s)) << "Shift+Tab from the eye did not reach the field";
  // Past the eye, "Forgot Password?" is the next stop: Enter opens its dialog.
  key("Tab");
  key("Tab");
  key("Return");
  EXPECT_TRUE(wait_until([&] { return shows("Send Reset Link"); }, 15s))
      << "Tab past the eye did not reach \"Forgot Password?\"; " << page_state();
}

}  // namespace
}  // namespace tavik::testing
