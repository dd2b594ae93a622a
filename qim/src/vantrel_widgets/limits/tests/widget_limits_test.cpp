/*
 * Feeds non-finite scroll numbers and deadlines near the ends of the clock's range to the guards
 * and checks the values they return. A separate death test checks the logging, because the flags
 * behind it last for the whole process. It counts log lines in a child process and hands the count
 * back as the exit code.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "base/log.h"
#include "vantrel_widgets/limits/widget_limits.h"

namespace qim::vantrel_widgets {
namespace {

using Clock = std::chrono::steady_clock;
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(WidgetLimits, BadNumbersBecomeSafe) {
  struct Case {
    float bound, want;
  } cases[] = {{0.5f, 0.5f}, {-1.0f, 0.0f}, {kInf, 0.0f}, {std::nanf(""), 0.0f}, {-kInf, 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(sanitise_scroll_bound(c.bound, "test"), c.want);
  EXPECT_EQ(sanitise_offset(std::nanf(""), "test"), 0.0f);
  EXPECT_EQ(sanitise_offset(kInf, "test"), 0.0f);
  // Unlike a bound, an offset may be negative and passes through unchanged.
  EXPECT_EQ(sanitise_offset(-0.25f, "test"), -0.25f);
  // Only 1 ms is left before the clock's end, so adding 2 s has to saturate.
  const auto late = Clock::time_point::max() - std::chrono::milliseconds(1);
  EXPECT_EQ(saturating_deadline(late, std::chrono::seconds(2), "test"), Clock::time_point::max());
  const Clock::time_point now{std::chrono::seconds(5)};
  EXPECT_EQ(saturating_deadline(now, std::chrono::milliseconds(16), "test"), now + std::chrono::milliseconds(16));
  EXPECT_EQ(saturating_deadline(Clock::time_point::min(), std::chrono::seconds(2), "test"),
            Clock::time_point::min() + std::chrono::seconds(2));  // far from the end: no saturation
}

// Each kind of problem is logged the first time in the process only, so a
// process of its own counts the lines: one for each kind.
TEST(WidgetLimitsDeathTest, EachKindOfProblemIsLoggedOnce) {
  // This style runs the test program again for the child, so its flags start unset even if earlier
  // tests have already logged.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        int lines = 0;
        log::set_sink([&](const log::Record&) { ++lines; });
        const auto late = Clock::time_point::max() - std::chrono::milliseconds(1);
        for (int i = 0; i < 2; ++i) {
          sanitise_scroll_bound(kInf, "test");
          // Infinity and NaN count as the same kind for a bound, so this call adds no line. Two
          // rounds of four calls give three lines: bound, offset and deadline.
          sanitise_scroll_bound(std::nanf(""), "test");
          sanitise_offset(std::nanf(""), "test");
          saturating_deadline(late, std::chrono::seconds(2), "test");
        }
        log::set_sink(nullptr);
        std::exit(lines);
      },
      ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace qim::vantrel_widgets
