// The feature survey of `./scripts/run --local` in a real window: offered
// over the first page once an account has signed in, and never again to
// that account once shown, not even after a restart.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

class SurveyWindowRun : public LocalServicesWindowRun {
 protected:
  /// The rows of text inside the survey's white box, from the top down:
  /// each the first and last pixel row of a band of dark ink. The page
  /// around the box is dimmed, so the box is what stays white.
  std::vector<std::pair<int, int>> dialog_text_rows() const {
    const std::vector<Rgb> all = display->area(left, top, width, height);
    if (all.size() != std::size_t(width) * std::size_t(height)) return {};
    const auto at = [&](int dx, int dy) { return all[std::size_t(dy) * std::size_t(width) + std::size_t(dx)]; };
    const auto white = [](const Rgb& p) { return p.r > 250 && p.g > 250 && p.b > 250; };
    int box_left = width, box_right = -1, box_top = -1, box_bottom = -1;
    for (int dy = 0; dy < height; ++dy) {
      int first = -1, last = -1, count = 0;
      for (int dx = 0; dx < width; ++dx) {
        if (!white(at(dx, dy))) continue;
        if (first < 0) first = dx;
        last = dx;
        ++count;
      }
      if (count < width / 3) continue;
      if (box_top < 0) box_top = dy;
      box_bottom = dy;
      box_left = std::min(box_left, first);
      box_right = std::max(box_right, last);
    }
    std::vector<std::pair<int, int>> rows;
    if (box_top < 0) return rows;
    for (int dy = box_top; dy <= box_bottom; ++dy) {
      bool ink = false;
      for (int dx = box_left + 2; dx < box_right - 2 && !ink; ++dx) {
        const Rgb p = at(dx, dy);
        ink = std::max({p.r, p.g, p.b}) < 150;
      }
      if (!ink) continue;
      if (!rows.empty() && rows.back().second == dy - 1) rows.back().second = dy;
      else rows.emplace_back(dy, dy);
    }
    return rows;
  }
};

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
  // The question is wider than the box: it wraps onto a second row rather
  // than being cut at the box's edge. Below the title come its rows, then
  // the four choices and the buttons' labels.
  ASSERT_TRUE(app.wait_idle());
  const auto rows = dialog_text_rows();
  std::string listed;
  for (const auto& [from, to] : rows) listed += " " + std::to_string(from) + "-" + std::to_string(to);
  EXPECT_EQ(rows.size(), 1u + 2u + 4u + 1u) << "the question is not on two rows; rows of text:" << listed
                                           << " (see screenshots/survey-offered.png)";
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
