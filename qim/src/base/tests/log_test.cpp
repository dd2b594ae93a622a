/*
 * Tests logging through a replaceable sink, and the two ways a run ends early. fatal reports
 * through its hook and aborts, while fail_run reports through a hook of its own and exits with
 * status 1. The ending tests run their statement in a child process and match what the hooks print
 * to stderr.
 */
#include "base/log.h"

#include <string>
#include <cstdio>
#include <vector>

#include <gtest/gtest.h>

namespace qim::log {
namespace {

TEST(Log, SinkReceivesRecordsAtOrAboveTheMaxLevel) {
  std::vector<std::string> seen;
  set_sink([&](const Record& r) {
    seen.push_back(std::string(level_name(r.level)) + " " + std::string(r.target) + " " + std::string(r.message));
  });
  set_max_level(Level::Info);
  info("qim::test", "hello");
  debug("qim::test", "dropped");
  error("qim::other", "bad");
  // The sink holds a reference to the local list, so it is taken out before the list goes away.
  // The maximum level stays at Info, which the last check relies on.
  set_sink({});
  EXPECT_EQ(seen, (std::vector<std::string>{"INFO qim::test hello", "ERROR qim::other bad"}));
  EXPECT_FALSE(enabled(Level::Debug));
}

}  // namespace
}  // namespace qim::log

#include <atomic>
#include <chrono>
#include <thread>

#include <gmock/gmock.h>

#include "base/fatal.h"

namespace qim {
namespace {

TEST(FatalDeathTest, ReportsThroughTheHookAndAborts) {
  EXPECT_DEATH(
      {
        set_fatal_hook([](std::string_view m) { std::fprintf(stderr, "hooked: %.*s\n", int(m.size()), m.data()); });
        fatal("overlay runtime poisoned");
      },
      "hooked: overlay runtime poisoned");
}

// The second thread's message must not appear at all: the process ends once the first report is
// complete. The threadsafe style runs the test binary afresh for the child, which suits a
// statement that starts threads.
TEST(FatalDeathTest, ASecondErrorWaitsForTheFirstReportToComplete) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        std::atomic<bool> reporting{false};
        set_fatal_hook([&](std::string_view m) {
          std::fprintf(stderr, "report begins: %.*s\n", int(m.size()), m.data());
          reporting = true;
          // Holds the first report open long enough for the second error to arrive in the middle
          // of it.
          std::this_thread::sleep_for(std::chrono::milliseconds(300));
          std::fprintf(stderr, "report ends: %.*s\n", int(m.size()), m.data());
        });
        std::thread first([] { fatal("first"); });
        std::thread second([&] {
          while (!reporting) std::this_thread::yield();
          // Reached only after the hook has set the flag, so this call cannot become the first
          // report.
          fatal("second");
        });
        first.join();
        second.join();
      },
      ::testing::AllOf(::testing::HasSubstr("report begins: first\nreport ends: first\n"),
                       ::testing::Not(::testing::HasSubstr("second"))));
}

TEST(FatalDeathTest, AFailedRunIsReportedAndExitsWithOne) {
  EXPECT_EXIT(
      {
        set_run_failure_hook([](std::string_view m) { std::fprintf(stderr, "failed: %.*s\n", int(m.size()), m.data()); });
        fail_run("lost the connection to the display");
      },
      ::testing::ExitedWithCode(1), "failed: lost the connection to the display");
}

}  // namespace
}  // namespace qim
