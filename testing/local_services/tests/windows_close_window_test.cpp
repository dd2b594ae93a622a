// Two windows of `./scripts/run --local` signed in to one account, closed by
// their × one right after the other, as a user ends a session: each program
// ends, none shows "tavik.cal could not start" on its way out, and the next
// start takes the first window's folders again (no ended window left holding
// their lock, or the services). Each case closes them twice, in both orders.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "testing/local_services/tests/local_window_run.h"
#include "testing/local_services/tests/shown_month.h"

namespace tavik::testing {
namespace {

namespace fs = std::filesystem;

// The box a failed run shows, whatever the failure.
constexpr const char* kFailureBoxTitle = "tavik.cal startup error";

class CloseInTurnWindowRun : public LocalServicesWindowRun {
 protected:
  void TearDown() override {
    if (second.group > 0) {
      EXPECT_TRUE(second.stop()) << "the second command did not end with its application";
    }
    LocalServicesWindowRun::TearDown();
  }

  // The start-up log of the window whose folders are under `state`.
  static std::string startup_log(const fs::path& state) {
    std::ifstream in(state / "tavik.cal" / "startup.log");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path first_state() const { return dir / "state"; }
  fs::path second_state() const { return dir / "state" / "tavik-local-services" / "window-2" / "state"; }

  // Starts `run` (whose home is `home`) beside whatever runs, drives its
  // window and waits until it shows the month signed in, signing in as the
  // demo account when it opens on the sign-in page.
  // The window is moved to `place` of the display, where the other one
  // does not cover it: each × is pressed where only its window lies.
  ::testing::AssertionResult open_signed_in(LocalAppRun& run, const fs::path& home, int place) {
    run.dir = home;
    run.printed.clear();
    fs::remove(home / "shown");
    run.start(dir / "state");
    if (printed.empty()) printed = run.printed;
    driven = &run;
    if (!find_window(run)) return ::testing::AssertionFailure() << "no window";
    run_command("xdotool windowmove " + window + " " + std::to_string(place) + " 0");
    if (!wait_until([&] { return find_window(run) && left == place; }, 30s)) {
      return ::testing::AssertionFailure() << "the window did not move to " << place << " (it is at " << left << ")";
    }
    const auto on_month = [&] { return shows(opening_month_title()); };
    const auto on_sign_in = [&] { return shows("Forgot Password?"); };
    if (!wait_until([&] { return on_month() || on_sign_in(); }, 90s)) {
      return ::testing::AssertionFailure() << "neither the month nor the sign-in page showed";
    }
    if (!on_month() && !sign_in(printed["demo e-mail"], printed["demo password"])) {
      return ::testing::AssertionFailure() << "the sign-in did not reach the month";
    }
    if (!wait_until(on_month, 60s)) return ::testing::AssertionFailure() << "no month page";
    run.wait_idle(1s, 20s);
    return ::testing::AssertionSuccess();
  }
  // Presses the title bar's × of the window `run` drew, at its top right; returns
  // once the window is gone from the display, its program still ending.
  ::testing::AssertionResult press_close(const LocalAppRun& run) {
    driven = &run;
    if (!find_window(run)) return ::testing::AssertionFailure() << "no window to close";
    const FrameCounts before = run.frames();
    click(width - 16, 17);
    if (!wait_until([&] { return run.window().empty(); }, 30s)) {
      screenshot(failure_name() + "-stayed");
      return ::testing::AssertionFailure() << "the window stayed on the display after its × (frames "
                                           << before.host << " before the press, " << run.frames().host << " after)";
    }
    return ::testing::AssertionSuccess();
  }
  // Waits until the command of `run` has ended, reaping it; what stayed
  // running is told.
  ::testing::AssertionResult ends(LocalAppRun& run, const char* which) {
    const bool ended = wait_until([&] { return ::waitpid(run.group, nullptr, WNOHANG) == run.group; }, 60s);
    if (!ended) {
      const bool box = !run_command("xdotool search --name '" + std::string(kFailureBoxTitle) + "' 2>/dev/null").empty();
      return ::testing::AssertionFailure() << "the " << which << " window's command still runs a minute after its ×"
                                           << (group_members(run.group, "tavikcal").empty() ? "" : ", the program too")
                                           << (box ? ", under a failure box" : "");
    }
    run.group = -1;
    return ::testing::AssertionSuccess();
  }
  // What a log says of how its runs ended: empty when each run it holds
  // (a window sharing the folder writes to it too) ended normally.
  static std::string failure_in(const std::string& log) {
    std::size_t started = 0, ended = 0;
    for (std::size_t at = 0; (at = log.find(" starting\n", at)) != std::string::npos; ++at) ++started;
    for (std::size_t at = 0; (at = log.find("Desktop runtime exited normally", at)) != std::string::npos; ++at) ++ended;
    if (started == 0 || ended < started) return "not every run ended normally:\n" + log;
    for (const char* said : {"Desktop startup failed", "QIM runtime failed", "PANIC"}) {
      if (log.find(said) != std::string::npos) return "a failure in:\n" + log;
    }
    return {};
  }

  // Rounds of both windows opened and closed by their ×, alternating which
  // is closed first: the race showed once in a few closes. With
  // `shared_sign_in` the second window takes the first one's folders
  // (TAVIK_LOCAL_WINDOW=1) and with them its stored sign-in; else folders
  // of its own, where it signs in to the same account.
  void close_both_in_rounds(bool shared_sign_in) {
    if (shared_sign_in) second.env.emplace_back("TAVIK_LOCAL_WINDOW", "1");
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE("round " + std::to_string(round + 1));
      ASSERT_TRUE(open_signed_in(app, home(), 0));
      ASSERT_EQ(app.printed.count("this window's data and state folders"), 0u)
          << "the first window did not get the first window's folders: an earlier one still holds them";
      ASSERT_TRUE(open_signed_in(second, dir / "home-second", 1000));
      if (!shared_sign_in) {
        ASSERT_EQ(second.printed["this window's data and state folders"],
                  (dir / "state" / "tavik-local-services" / "window-2").string());
      }

      LocalAppRun& first_closed = round % 2 == 0 ? second : app;
      LocalAppRun& last_closed = round % 2 == 0 ? app : second;
      EXPECT_TRUE(press_close(first_closed));
      EXPECT_TRUE(press_close(last_closed));
      EXPECT_TRUE(ends(first_closed, "first closed"));
      EXPECT_TRUE(ends(last_closed, "last closed"));
      if (HasFailure()) screenshot(failure_name() + "-round-" + std::to_string(round + 1));
      EXPECT_EQ(failure_in(startup_log(first_state())), "") << "the first window's folders";
      if (!shared_sign_in) {
        EXPECT_EQ(failure_in(startup_log(second_state())), "") << "the second window's folders";
      }
      ASSERT_FALSE(HasFailure());
    }
  }

  LocalAppRun second;
};

TEST_F(CloseInTurnWindowRun, TwoWindowsOfOneAccountClosedOneAfterTheOtherEachEndNormally) { close_both_in_rounds(false); }

TEST_F(CloseInTurnWindowRun, TwoWindowsSharingOneStoredSignInClosedOneAfterTheOtherEachEndNormally) {
  close_both_in_rounds(true);
}

}  // namespace
}  // namespace tavik::testing
