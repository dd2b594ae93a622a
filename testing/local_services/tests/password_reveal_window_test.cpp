// The sign-in form's password from the keyboard alone, in `./scripts/run
// --local`: Tab into the password field and type, Tab on to the eye beside
// it, and Space shows the password in the clear where the stars were; Space
// again hides it. Shift+Tab goes back into the field, which takes what is
// typed, and Tab past the eye reaches "Forgot Password?". Each key waits for
// what the window shows (the shown-text file), never for a fixed time.

#include <gtest/gtest.h>

#include <string>

#include "testing/local_services/tests/keyboard_sign_in.h"

namespace tavik::testing {
namespace {

class PasswordRevealWindowRun : public KeyboardSignInRun {};

TEST_F(PasswordRevealWindowRun, SpaceOnTheEyeShowsAndHidesThePasswordTypedByKeys) {
  ASSERT_TRUE(start_and_type_the_email_by_keys()) << page_state();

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
