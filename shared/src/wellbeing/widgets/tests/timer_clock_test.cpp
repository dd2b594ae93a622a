/*
 * Checks the timer's text and its next frame time at chosen instants, so no test has to wait for
 * real time to pass.
 */
#include <gtest/gtest.h>

#include "wellbeing/widgets/timer_clock/timer_clock.h"

namespace qim::vantrel_widgets::wellbeing::timer_clock {
namespace {

using std::chrono::milliseconds;

// A countdown rounds up to whole seconds: 90,000 - 1,500 leaves 88,500 ms, shown as 89 s. A
// stopwatch rounds down, so the extra 999 ms do not show.
TEST(TimerClock, ShowsElapsedOrRemainingTime) {
  struct Case {
    const char* name;
    std::optional<std::uint64_t> countdown;
    std::uint64_t accumulated, run;
    const char* want;
  } cases[] = {
      {"countdown rounds up", 90'000, 0, 1'500, "00:01:29"},
      {"countdown from accumulated", 90'000, 1'000, 500, "00:01:29"},
      {"countdown over", 90'000, 0, 95'000, "00:00:00"},
      {"stopwatch", std::nullopt, 0, 25 * 60'000 + 999, "00:25:00"},
      {"long stopwatch", std::nullopt, 360'000'000, 0, "100:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VantrelWellbeingTimerClock t;
    t.countdown_ms = c.countdown;
    t.accumulated_ms = c.accumulated;
    t.running = true;
    EXPECT_EQ(t.shown_text(t.start + milliseconds(c.run)), c.want);
  }
}

TEST(TimerClock, DeadlinesFollowSecondBoundaries) {
  Instant now{};
  VantrelWellbeingTimerClock t;
  // The lambda reads `now` by reference, so moving `now` moves the timer's clock.
  t.clock = [&] { return now; };
  t.countdown_ms = 90'000;
  EXPECT_FALSE(t.next_deadline());  // not running
  t.running = true;
  now += milliseconds(1'500);
  EXPECT_EQ(t.next_deadline(), t.start + milliseconds(2'000));
  now = t.start + milliseconds(90'000);
  EXPECT_FALSE(t.next_deadline());
  t.countdown_ms.reset();
  // Without a countdown the same run goes on, and the boundary after 90 s is 91 s.
  EXPECT_EQ(t.next_deadline(), t.start + milliseconds(91'000));
}

}  // namespace
}  // namespace qim::vantrel_widgets::wellbeing::timer_clock
