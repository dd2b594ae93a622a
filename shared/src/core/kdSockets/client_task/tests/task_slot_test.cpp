#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "core/kdSockets/client_task/task_slot.h"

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
  EXPECT_EQ(slot.step(), 0u);
  EXPECT_EQ(slot.progress(), 0.0f);
  EXPECT_FALSE(slot.result());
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
  EXPECT_NE(slot.generation(), *running);
  EXPECT_FALSE(slot.finish(*running, 8));
  EXPECT_FALSE(slot.result());
  EXPECT_TRUE(slot.start("")) << "an abandoned task no longer holds the slot";
}

}  // namespace
}  // namespace qim_app_shared::client_task

namespace qim_app_shared::client_task {
namespace {

namespace ks = core::kd_sockets;

TEST(TaskSlot, LaunchRunsTheBodyWithoutServicesAndRefusesASecondLaunch) {
  ks::attach_runtime_services(nullptr);
  std::atomic<int> frames{0};
  ks::set_frame_request_hook([&] { ++frames; });
  auto slot = std::make_shared<TaskSlot<int>>();
  std::promise<void> release;
  auto gate = release.get_future().share();
  ASSERT_TRUE(launch_task(slot, "Loading…", [gate] {
    gate.wait();
    return TaskResult<int>(41);
  }));
  auto g = slot->generation();
  auto second = launch_task(slot, "again", [] { return TaskResult<int>(0); });
  ASSERT_FALSE(second);
  EXPECT_EQ(second.error().message, "task already in progress");
  EXPECT_EQ(slot->generation(), g) << "a refused launch leaves the generation alone";
  auto shown = slot->task_status();
  EXPECT_EQ(shown.text, "Loading…");
  EXPECT_TRUE(shown.in_flight);
  EXPECT_FALSE(shown.progress);
  EXPECT_FALSE(slot->has_result());
  release.set_value();
  // The finishing task stores its result, then asks for the frame.
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while ((!slot->is_loaded() || frames.load() < 2) && std::chrono::steady_clock::now() < wait_end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ASSERT_TRUE(slot->is_loaded());
  EXPECT_FALSE(slot->task_status().in_flight);
  EXPECT_EQ(**slot->take_result(), 41);
  EXPECT_GE(frames.load(), 2) << "launch and finish each ask for a frame";
  ks::set_frame_request_hook({});
}

TEST(TaskSlot, ResetThenStaleFinishLeavesTheSlotIdle) {
  TaskSlot<int> slot;
  EXPECT_FALSE(slot.reset()) << "an idle slot does not change";
  auto first = slot.start("");
  ASSERT_TRUE(first);
  EXPECT_TRUE(slot.reset());
  EXPECT_FALSE(slot.finish(*first, 5));
  EXPECT_FALSE(slot.has_result());
  EXPECT_FALSE(slot.task_status().in_flight);

  auto second = slot.start("");
  ASSERT_TRUE(second);
  ASSERT_TRUE(slot.finish(*second, 6));
  EXPECT_TRUE(slot.reset()) << "an unread result is dropped too";
  EXPECT_FALSE(slot.is_loaded());
}

TEST(TaskSlot, GenerationSaturatesAtTheTop) {
  constexpr auto top = std::numeric_limits<std::uint64_t>::max();
  TaskSlot<int> slot(top - 1);
  auto first = slot.start("");
  ASSERT_TRUE(first);
  EXPECT_EQ(*first, top);
  slot.reset();
  EXPECT_EQ(slot.generation(), top);
  auto second = slot.start("");
  ASSERT_TRUE(second);
  EXPECT_EQ(*second, top);
  slot.set_progress(0.25f);
  EXPECT_EQ(slot.task_status().progress, std::optional<float>(0.25f));
}

}  // namespace
}  // namespace qim_app_shared::client_task
