// When the GPU takes over from the CPU's first frames.

#include <gtest/gtest.h>

#include "vantrel_renderer/soft/take_over_rule.h"

namespace qim::vantrel_renderer::soft {
namespace take_over_rule_test {

constexpr std::uint64_t kWindow = 800 * 600;

TEST(TakeOverRule, NothingBeforeTheFirstPresentNorBeforeTheDeviceIsReady) {
  TakeOverRule rule;
  EXPECT_FALSE(rule.gpu_takes_over(true, false, false)) << "the device is prepared only after the first present";
  rule.presented(kWindow, kWindow);
  EXPECT_FALSE(rule.gpu_takes_over(false, false, false));
  EXPECT_TRUE(rule.gpu_takes_over(true, false, false)) << "a hardware GPU takes over as soon as it is ready";
}

TEST(TakeOverRule, ASoftwareRasteriserWaitsForAFrameChangingMoreThanAQuarterOfTheWindow) {
  TakeOverRule rule;
  std::uint64_t shown = kWindow, window = kWindow;
  rule.presented(shown, window);  // the first frame is all of it, and does not count
  EXPECT_FALSE(rule.gpu_takes_over(true, true, false));
  EXPECT_TRUE(rule.gpu_takes_over(true, true, true)) << "a page at rest is the GPU's";
  for (int i = 0; i < 100; ++i) {  // an animation changing a small box
    shown += 168 * 168;
    window += kWindow;
    rule.presented(shown, window);
  }
  EXPECT_FALSE(rule.gpu_takes_over(true, true, false));
  shown += kWindow / 4;  // exactly a quarter still is the CPU's
  window += kWindow;
  rule.presented(shown, window);
  EXPECT_FALSE(rule.gpu_takes_over(true, true, false));
  shown += kWindow / 4 + 1;
  window += kWindow;
  rule.presented(shown, window);
  EXPECT_FALSE(rule.gpu_takes_over(false, true, false)) << "still waiting for the device";
  EXPECT_TRUE(rule.gpu_takes_over(true, true, false));
  // Once large, small frames after it do not bring the CPU back.
  shown += 10;
  window += kWindow;
  rule.presented(shown, window);
  EXPECT_TRUE(rule.gpu_takes_over(true, true, false));
}

}  // namespace take_over_rule_test
}  // namespace qim::vantrel_renderer::soft
