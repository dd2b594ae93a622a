/*
 * Pins down `saturating_add` at both ends of `Instant` and in mid-range, for positive and negative
 * steps.
 */
#include "host/instant_math.h"

#include <gtest/gtest.h>

namespace qim_app_shared::host {
namespace {

TEST(InstantMath, DeadlinesPastTheRangeStayAtItsEnds) {
  const auto second = std::chrono::seconds(1);
  // One nanosecond of room is left, so a plain one-second sum would overflow.
  EXPECT_EQ(saturating_add(Instant::max() - std::chrono::nanoseconds(1), second), Instant::max());
  EXPECT_EQ(saturating_add(Instant::min() + std::chrono::nanoseconds(1), -second), Instant::min());
  const Instant t{std::chrono::seconds(5)};
  // Far from the ends the sum stays exact.
  EXPECT_EQ(saturating_add(t, second), Instant{std::chrono::seconds(6)});
  EXPECT_EQ(saturating_add(t, -second), Instant{std::chrono::seconds(4)});
}

}  // namespace
}  // namespace qim_app_shared::host
