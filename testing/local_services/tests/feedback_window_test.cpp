// The drawer's feedback dialog of `./scripts/run --local` in a real window
// at its opening size: a bug report typed into its fields reaches the
// services. Points are in the window's pixels at its opening size, as the
// other window runs take them.

#include <gtest/gtest.h>

#include <string>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class FeedbackWindowRun : public LocalServicesWindowRun {
 protected:
  void SetUp() override {
    LocalServicesWindowRun::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    start();
    ASSERT_TRUE(find_window(app)) << "no window";
    ASSERT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
  }

  // The drawer is open once its feedback button is drawn where the page was.
  bool open_drawer() {
    const Rgb before = pixel(174, 935);
    return click_until(31, 63, [&] { return !pixel(174, 935).near(before, 8) && app.wait_idle(); }, 4);
  }
};

TEST_F(FeedbackWindowRun, ABugReportTypedIntoTheFeedbackDialogReachesTheServices) {
  ASSERT_TRUE(open_drawer()) << "the drawer did not open";
  const Rgb page = pixel(414, 430);
  // The dialog opens with the focus in its first field, whose caret blinks.
  ASSERT_TRUE(click_until(174, 935, [&] { return !pixel(414, 430).near(page, 8) && app.wait_idle_but_caret(); }))
      << "no feedback dialog";
  screenshot("feedback-open");
  // The title field under the request type, then the description under it.
  const std::string title = "Layout check report";
  click(414, 430);
  run_command("xdotool type --delay 20 '" + title + "'");
  click(414, 527);
  run_command("xdotool type --delay 20 'Typed into a real window.'");
  app.wait_idle_but_caret();
  screenshot("feedback-typed");
  click(470, 629);  // Submit
  const auto sent = [&] {
    for (const auto& request : journaled_requests()) {
      if (request.path.find("HAPI_SubmitFeedback") == std::string::npos) continue;
      if (request.body.find(title) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(wait_until(sent, 60s)) << "the services saw no feedback with the typed title";
  app.wait_idle();
  screenshot("feedback-sent");
}

}  // namespace
}  // namespace tavik::testing
