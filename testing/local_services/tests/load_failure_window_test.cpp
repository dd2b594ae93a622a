// The calendar service refusing the month's event loads while the user
// scrolls: each failed load is retried, and the user reads one plain
// message about it, never the request's address or operation name, and
// never a stack of the same box. What the failure put on screen passes the
// shown-text check: texts of the table only, with no raw detail. The
// message goes by itself once a later load succeeds.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "testing/local_services/demo_seed.h"
#include "testing/local_services/tests/local_window_run.h"

namespace tavik::testing {
namespace {

constexpr const char* kLoadFailed = "Horlane Load Failed";

class LoadFailureWindowRun : public LocalServicesWindowRun {
 protected:
  void scroll_months(int notches) {
    run_command("xdotool mousemove " + std::to_string(x(width / 2)) + " " + std::to_string(y(height / 2)));
    run_command("xdotool click --repeat " + std::to_string(notches) + " --delay 15 5");
  }
  /// Starts with the month loads refused while the returned file exists,
  /// signs in and waits for rest.
  std::filesystem::path start_signed_in_with_failing_loads() {
    const std::filesystem::path down = dir / "loads-down";
    app.env.emplace_back("TAVIK_LOCAL_SERVICES_FAIL", "HAPI_LoadHorlaneEventWindows=" + down.string());
    record_shown_texts();
    start();
    EXPECT_TRUE(find_window(app)) << "no window";
    EXPECT_TRUE(sign_in(printed["demo e-mail"], printed["demo password"]));
    EXPECT_TRUE(app.wait_idle());
    return down;
  }
};

TEST_F(LoadFailureWindowRun, FailedLoadsWhileScrollingShowOnePlainMessage) {
  const std::filesystem::path down = start_signed_in_with_failing_loads();
  ASSERT_FALSE(HasFailure());

  // Months far from the loaded ones, each wanting a load of its own.
  const std::set<std::string> before = shown();
  std::ofstream(down).close();
  for (int i = 0; i < 3; ++i) {
    scroll_months(12);
    app.wait_idle();
  }
  ASSERT_TRUE(wait_until([&] { return shows(kLoadFailed); }, 60s)) << "no failure shown";
  // Two retries of the load refused after the first box opened: each failure
  // is reported, and before the fix each stacked a box of its own.
  const auto refused = [&] {
    std::ifstream in(down.string() + ".refused");
    int lines = 0;
    for (std::string line; std::getline(in, line);) ++lines;
    return lines;
  };
  const int at_first_box = refused();
  ASSERT_TRUE(wait_until([&] { return refused() >= at_first_box + 2; }, 90s)) << "the load was not retried";
  app.wait_idle();
  screenshot("load-failure");
  for (const std::string& text : shown()) {
    EXPECT_EQ(text.find("http"), std::string::npos) << "an address is shown: " << text;
    EXPECT_EQ(text.find("HAPI_"), std::string::npos) << "an operation name is shown: " << text;
    EXPECT_EQ(text.find("127.0.0.1"), std::string::npos) << "an address is shown: " << text;
  }
  const std::filesystem::path added = dir / "shown-with-the-failure";
  {
    std::ofstream out(added);
    for (const std::string& text : shown()) {
      if (!before.count(text)) out << text << "\n";
    }
  }
  const std::string check = std::string(TAVIK_SOURCE_DIR) + "/tools/check_shown_texts.py";
  // Scrolled far enough, the month may show the demo's events across the next
  // clock change, which the first month did not: the user's own titles.
  std::string titles;
  for (const char* title : kDemoClockChangeTitles) titles += std::string(" '") + title + "'";
  const std::string findings =
      run_command("python3 '" + check + "' en '" + added.string() + "'" + titles + " 2>&1; echo rc=$?");
  EXPECT_NE(findings.find("rc=0"), std::string::npos) << findings;

  // One box: closing it leaves none of the same beneath. The retries wait
  // seconds apart and growing, so none lands between the key and the frame.
  run_command("xdotool key Escape");
  app.wait_idle();
  EXPECT_FALSE(shows(kLoadFailed)) << "another failure box was stacked beneath (see screenshots/load-failure.png)";
}

// The services list the months again: the retry after its pause loads
// them, and the failure's message goes without a key or a click.
TEST_F(LoadFailureWindowRun, TheFailuresMessageGoesOnceALaterLoadSucceeds) {
  const std::filesystem::path down = start_signed_in_with_failing_loads();
  ASSERT_FALSE(HasFailure());
  std::ofstream(down).close();
  scroll_months(12);
  ASSERT_TRUE(wait_until([&] { return shows(kLoadFailed); }, 60s)) << "no failure shown";

  std::filesystem::remove(down);
  const bool gone = wait_until([&] { return !shows(kLoadFailed); }, 90s);
  screenshot("load-failure-gone");
  EXPECT_TRUE(gone) << "the failure's message stays after a load succeeded (see screenshots/load-failure-gone.png)";
}

}  // namespace
}  // namespace tavik::testing
