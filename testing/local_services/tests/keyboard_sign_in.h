#pragma once
// The start of the keyboard-only window runs: the window started and
// signed in by keys alone, as a user who cannot use a pointer does it. No
// pointer event is sent, and each key waits for what the window shows.

#include <gtest/gtest.h>

#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {

class KeyboardSignInRun : public LocalServicesWindowRun {
 protected:
  void type(const std::string& text) const { run_command("xdotool type --delay 30 '" + text + "'"); }
  bool editor_shown() const { return shows("Add Event"); }
  /// Starts the window and, by Tab in reading order (the top bar's menu
  /// button, then the e-mail field; the title bar comes last), types the
  /// demo e-mail into its field. A button takes no typed letters.
  ::testing::AssertionResult start_and_type_the_email_by_keys() {
    record_shown_texts();
    start();
    if (!find_window(app)) return ::testing::AssertionFailure() << "no window";
    if (!wait_until([&] { return shows("Forgot Password?"); }, 60s)) return ::testing::AssertionFailure() << "no sign-in page";
    app.wait_idle_but_caret(3s);
    for (int stop = 0; stop < 3; ++stop) {
      key("Tab");
      type(printed["demo e-mail"]);
      if (wait_until([&] { return shows(printed["demo e-mail"]); }, 5s)) return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "Tab did not reach the e-mail field";
  }
  /// Starts the window and signs in by keys alone, a wrong password first,
  /// onto the month page (the survey it may open closed).
  ::testing::AssertionResult sign_in_by_keys() {
    if (auto typed = start_and_type_the_email_by_keys(); !typed) return typed;
    key("Tab");
    // A wrong password first: Escape closes "Login Failed" and the focus is
    // back in the password field, which takes the right one.
    type("not the password");
    key("Return");
    if (!wait_until([&] { return shows("Login Failed"); }, 60s))
      return ::testing::AssertionFailure() << "a wrong password showed no \"Login Failed\"";
    // The logo behind the dialog never rests: a few seconds for the dialog to open.
    app.wait_idle_but_caret(3s);
    key("Escape");
    if (!wait_until([&] { return !shows("Login Failed"); }, 15s))
      return ::testing::AssertionFailure() << "Escape left \"Login Failed\" open";
    type(printed["demo password"]);
    key("Return");
    if (!wait_until([&] { return pixel(20, 103).near(kMonthWeekdayBand, 24) || survey_shown(); }, 90s))
      return ::testing::AssertionFailure() << "Enter did not sign in; " << page_state();
    if (!close_feature_survey()) return ::testing::AssertionFailure() << "the survey stayed open";
    app.wait_idle(1s, 10s);
    return ::testing::AssertionSuccess();
  }
};

}  // namespace tavik::testing
