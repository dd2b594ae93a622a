/*
 * Checks the rate derived for an added sample and the limit on stored samples.
 */
#include "shell/pages/frame_stats_samples.h"

#include <gtest/gtest.h>

namespace qim_app_shared::shell::pages {
namespace {

TEST(FrameStatsSamples, TheRateFallsBackToTheFrameTime) {
  struct Case {
    float fps, frame_time_ms, rate;
  };
  // A rate of zero or less becomes 1000 / frame time, so 20 ms gives 50; a zero frame time gives
  // 0.
  for (const Case& k : {Case{0, 8, 125}, Case{0, 0, 0}, Case{60, 8, 60}, Case{-1, 20, 50}}) {
    FrameStatsSamples s;
    s.add(k.fps, 1, 2, 3, k.frame_time_ms);
    EXPECT_EQ(s.latest.fps, k.rate) << k.fps << " " << k.frame_time_ms;
  }
}

TEST(FrameStatsSamples, TheRingKeepsTheLatestFortyEight) {
  FrameStatsSamples s;
  // One add more than fits, so sample 1 drops out.
  for (int i = 1; i <= 49; ++i) s.add(float(i), 0, 0, 0, 0);
  ASSERT_EQ(s.samples.size(), 48u);
  EXPECT_EQ(s.samples.front().fps, 2);
  EXPECT_EQ(s.samples.back().fps, 49);
  EXPECT_EQ(s.latest.fps, 49);
}

}  // namespace
}  // namespace qim_app_shared::shell::pages
