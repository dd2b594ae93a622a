/*
 * Checks the task slot's life cycle without threads: start, progress, finish, take and abandon.
 * The generation that start returns ties a result to its task, and the cases use old generations
 * to show that late results are refused.
 */
#include <gtest/gtest.h>

#include "client_task/task_slot.h"

namespace qim_app_shared::client_task {
namespace {

TEST(TaskSlot, OneTaskAtATimeAndOnlyTheCurrentOneStores) {
  TaskSlot<int> slot;
  auto first = slot.start("Loading…");
  ASSERT_TRUE(first);
  EXPECT_EQ(slot.start("again").error().message, "task already in progress");
  slot.advance("Step two");
  slot.set_progress(0.5f);
  EXPECT_EQ(slot.step(), 1u);
  EXPECT_EQ(slot.status(), "Step two");
  EXPECT_EQ(slot.progress(), 0.5f);
  EXPECT_TRUE(slot.finish(*first, 7));
  EXPECT_FALSE(slot.in_flight());
  auto second = slot.start("Loading…");
  ASSERT_TRUE(second);
  // A new start resets the step and progress and drops the stored 7.
  EXPECT_EQ(slot.step(), 0u);
  EXPECT_EQ(slot.progress(), 0.0f);
  EXPECT_FALSE(slot.result());
  // The first task's generation is out of date, so its late error is refused and the second task
  // stays in flight.
  EXPECT_FALSE(slot.finish(*first, tl::unexpected(std::string("late"))));
  EXPECT_TRUE(slot.in_flight());
  EXPECT_TRUE(slot.finish(*second, tl::unexpected(std::string("failed"))));
  EXPECT_EQ(slot.result()->error(), "failed");
}

TEST(TaskSlot, TakingEmptiesAndAbandoningDropsTheRunningResult) {
  TaskSlot<int> slot;
  auto first = slot.start("");
  ASSERT_TRUE(first);
  ASSERT_TRUE(slot.finish(*first, 7));
  auto taken = slot.take_result();
  ASSERT_TRUE(taken && *taken);
  EXPECT_EQ(**taken, 7);
  EXPECT_FALSE(slot.take_result());

  auto running = slot.start("");
  ASSERT_TRUE(running);
  slot.abandon();
  EXPECT_FALSE(slot.in_flight());
  // Abandoning moves the generation on, which is why the finish below is refused.
  EXPECT_NE(slot.generation(), *running);
  EXPECT_FALSE(slot.finish(*running, 8));
  EXPECT_FALSE(slot.result());
  EXPECT_TRUE(slot.start("")) << "an abandoned task no longer holds the slot";
}

}  // namespace
}  // namespace qim_app_shared::client_task
