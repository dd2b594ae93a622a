// The feature survey of `./scripts/run --local` in a real window: offered
// over the first page once an account has signed in, and never again to
// that account once shown, not even after a restart.

#include <gtest/gtest.h>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class SurveyWindowRun : public LocalServicesWindowRun {};

TEST_F(SurveyWindowRun, TheSurveyMeetsAnAccountsFirstSignInAndNeverComesBack) {
  start();
  ASSERT_TRUE(find_window(app)) << "no window";
  // Signed out, nobody is asked.
  ASSERT_GE(form_boxes(5, 60s).size(), 5u) << "no sign-in form";
  ASSERT_TRUE(wait_until([&] { return shows("Sign In"); }, 30s)) << "no sign-in texts";
  EXPECT_FALSE(shows(kSurveyQuestion)) << "the survey was offered to nobody";

  ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"], Landing::Dimmed));
  const bool offered = wait_until([&] { return shows(kSurveyQuestion); }, 60s);
  screenshot("survey-offered");
  ASSERT_TRUE(offered) << "no survey after signing in (see screenshots/survey-offered.png)";
  for (const char* choice : {"Tasks", "Notes", "End-to-end Encryption", "Other", "Submit"}) {
    EXPECT_TRUE(shows(choice)) << choice;
  }
  ASSERT_TRUE(close_feature_survey()) << "the survey did not close";
  ASSERT_TRUE(app.stop()) << "the command did not end";

  // The same home: the account is still signed in, and not asked again.
  LocalAppRun again;
  again.dir = app.dir;
  again.start(dir / "state");
  driven = &again;
  struct StopAtEnd {
    LocalAppRun& run;
    const LocalAppRun*& driven;
    const LocalAppRun* first;
    ~StopAtEnd() {
      run.stop();
      driven = first;
    }
  } stop_at_end{again, driven, &app};
  ASSERT_TRUE(find_window(again)) << "no window after the restart";
  const Rgb band{0xE6, 0xEE, 0xFB};
  ASSERT_TRUE(wait_until([&] { return pixel(20, 103).near(band, 24); }, 60s))
      << "the month did not come back";
  ASSERT_TRUE(again.wait_idle());
  screenshot("survey-after-restart");
  EXPECT_FALSE(shows(kSurveyQuestion)) << "the survey came back (see screenshots/survey-after-restart.png)";
}

}  // namespace
}  // namespace tavik::testing
