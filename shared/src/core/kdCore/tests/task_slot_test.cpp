/*
 * Takes one TaskSlot through two runs to pin that starts are refused while one is in flight and
 * that only the current run can store a result.
 */
#include <gtest/gtest.h>

#include "core/kdCore/task_slot.h"

namespace qim_app_shared::core::kd_core {
namespace {

TEST(TaskSlot, OneTaskAtATimeAndOnlyTheCurrentOneStores) {
  TaskSlot<int> slot;
  auto first = slot.start("Loading…");
  ASSERT_TRUE(first);
  EXPECT_EQ(slot.start("again").error().message, "task already in progress");
  slot.advance("Step two");
  EXPECT_EQ(slot.step(), 1u);
  EXPECT_EQ(slot.status(), "Step two");
  EXPECT_TRUE(slot.finish(*first, 7));
  EXPECT_FALSE(slot.in_flight());
  auto second = slot.start("Loading…");
  ASSERT_TRUE(second);
  EXPECT_EQ(slot.step(), 0u);
  EXPECT_FALSE(slot.result());
  // The second start raised the generation, so the first run's late result is dropped and the slot
  // stays busy.
  EXPECT_FALSE(slot.finish(*first, std::string("late")));
  EXPECT_TRUE(slot.in_flight());
  EXPECT_TRUE(slot.finish(*second, std::string("failed")));
  EXPECT_EQ(std::get<std::string>(*slot.result()), "failed");
}

}  // namespace
}  // namespace qim_app_shared::core::kd_core
