/*
 * Exercises how device failures reach a context's health record, how contexts register and take
 * their shared textures with them, and how the submission gate drains. Failures enter through the
 * two handlers, directly or by way of device callbacks, and come out as a stored reason and a
 * notification. The notifier and both registries are process-wide, so tests use distinct context
 * ids and unregister what they register.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "gpu/recording/recording_backend.h"
#include "vantrel_renderer/interop/context.h"
#include "vantrel_renderer/interop/textures.h"

namespace qim::vantrel_renderer::interop {
namespace {

struct Posted {
  std::uint64_t id;
  bool healthy;
  bool operator==(const Posted&) const = default;
};

// The notifier captures this object's address, so it must be cleared before the object dies.
// Clearing it also lets later tests run with no notifier installed.
struct NotifierCapture {
  std::vector<Posted> posted;
  NotifierCapture() {
    set_device_state_notifier([this](std::uint64_t id, bool healthy) { posted.push_back({id, healthy}); });
  }
  ~NotifierCapture() { set_device_state_notifier({}); }
};

// Builds a record without registering it, so each test decides whether the registry knows the
// context.
RenderContextRecord make_record(std::uint64_t id) {
  RenderContextRecord r;
  r.device = gpu::recording::create_device(std::make_shared<gpu::recording::Journal>());
  r.health = std::make_shared<DeviceHealth>();
  r.context_id = id;
  return r;
}

TEST(DeviceHealth, FirstFailureWinsAndIsPostedOnce) {
  NotifierCapture capture;
  auto r = make_record(501);
  render_context_register(r);
  gpu_uncaptured_error_handler(r.callback_state(), gpu::ErrorKind::Validation, "bad pipeline");
  // The second failure would be recoverable by itself, but the stored reason stays the validation
  // error, marked unrecoverable. The first failure has also closed the gate to new submissions.
  gpu_device_lost_handler(r.callback_state(), gpu::DeviceLostReason::Destroyed, "removed");
  EXPECT_EQ(r.health->lost_reason(), (DeviceLossRecord{"GPU error: bad pipeline", false}));
  EXPECT_EQ(capture.posted, (std::vector<Posted>{{501, false}}));
  EXPECT_FALSE(r.gate->accepting());
  render_context_unregister(r);
}

// Both loss reasons, out-of-memory and internal errors count as recoverable. Out of memory
// replaces the supplied text with a fixed message.
TEST(DeviceHealth, MessagesAndRecoverabilityFollowTheFailureKind) {
  struct Case {
    std::function<void(const DeviceCallbackState&)> fail;
    DeviceLossRecord want;
  } cases[] = {
      {[](auto& s) { gpu_device_lost_handler(s, gpu::DeviceLostReason::Destroyed, "removed"); },
       {"GPU device lost (Destroyed): removed", true}},
      {[](auto& s) { gpu_device_lost_handler(s, gpu::DeviceLostReason::Unknown, "reset"); },
       {"GPU device lost (Unknown): reset", true}},
      {[](auto& s) { gpu_uncaptured_error_handler(s, gpu::ErrorKind::OutOfMemory, "ignored"); },
       {"GPU error: Out of Memory", true}},
      {[](auto& s) { gpu_uncaptured_error_handler(s, gpu::ErrorKind::Internal, "driver hiccup"); },
       {"GPU error: driver hiccup", true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want.message);
    auto r = make_record(502);
    c.fail(r.callback_state());
    EXPECT_EQ(r.health->lost_reason(), c.want);
  }
}

TEST(DeviceHealth, UnregisteredContextIgnoresFailures) {
  NotifierCapture capture;
  auto r = make_record(503);
  render_context_register(r);
  render_context_unregister(r);
  // Unregistering is what silences the handler: a record that was never registered still stores
  // its loss, as the next test shows.
  gpu_device_lost_handler(r.callback_state(), gpu::DeviceLostReason::Unknown, "late");
  EXPECT_FALSE(r.health->lost_reason());
  EXPECT_TRUE(capture.posted.empty());
  EXPECT_FALSE(render_context_lookup(503));
}

TEST(DeviceHealth, WithoutANotifierTheLossIsStillRecorded) {
  auto r = make_record(504);
  gpu_device_lost_handler(r.callback_state(), gpu::DeviceLostReason::Unknown, "gone");
  EXPECT_TRUE(r.health->lost_reason());
}

TEST(DeviceHealth, InjectedDeviceCallbacksReachTheRecordThroughTheGpuLayer) {
  NotifierCapture capture;
  auto r = make_record(505);
  render_context_register(r);
  auto state = r.callback_state();
  r.device->set_device_lost_callback(
      [state](gpu::DeviceLostReason why, std::string m) { gpu_device_lost_handler(state, why, m); });
  r.device->set_uncaptured_error_handler(
      [state](gpu::ErrorKind k, std::string m) { gpu_uncaptured_error_handler(state, k, m); });
  r.device->report_device_lost(gpu::DeviceLostReason::Unknown, "injected");
  // Arrives after the loss, so it neither replaces the stored reason nor posts a second
  // notification.
  r.device->report_error(gpu::ErrorKind::Validation, "after the loss");
  EXPECT_EQ(r.health->lost_reason(), (DeviceLossRecord{"GPU device lost (Unknown): injected", true}));
  EXPECT_EQ(capture.posted.size(), 1u);
  render_context_unregister(r);
}

TEST(RenderContextRegistry, UnregisteringRemovesTheContextsSharedTexturesAndRaisesTheGenerationOnce) {
  auto& textures = SharedTextureRegistry::instance();
  auto r = make_record(506);
  render_context_register(r);
  ASSERT_TRUE(render_context_lookup(506));
  textures.register_texture(1, std::make_shared<SharedTexture>(SharedTexture{nullptr, 1, 1, 506}));
  textures.register_texture(2, std::make_shared<SharedTexture>(SharedTexture{nullptr, 1, 1, 506}));
  // Belongs to another context and must survive the removal below.
  textures.register_texture(3, std::make_shared<SharedTexture>(SharedTexture{nullptr, 1, 1, 999}));
  const auto before = textures.generation();
  render_context_unregister(r);
  // Two textures were removed but the generation rises by one, so observers see a single change.
  // It is compared with an earlier reading because the registry is shared by the whole process.
  EXPECT_EQ(textures.generation(), before + 1);
  EXPECT_FALSE(textures.find(1));
  EXPECT_FALSE(textures.find(2));
  EXPECT_TRUE(textures.find(3));

  auto none = make_record(507);
  render_context_register(none);
  render_context_unregister(none);
  // A context that owned no textures leaves the generation alone.
  EXPECT_EQ(textures.generation(), before + 1);
}

TEST(RenderContextRegistryDeathTest, SecondRegistrationOfAnIdIsFatal) {
  // The statement runs in a child process, so id 508 never enters this process's registry.
  EXPECT_DEATH(
      {
        auto r = make_record(508);
        render_context_register(r);
        render_context_register(r);
      },
      "render context already registered");
}

// A death test forks: its suite runs first, before other cases leave threads.
TEST(SubmissionGateDeathTest, InactivityWaitsForWorkInFlightAndResumeRequiresQuiescence) {
  SubmissionGate gate;
  ASSERT_TRUE(gate.begin());
  // Closing refuses new submissions but doesn't cancel the one in flight, which still has to be
  // ended.
  gate.close();
  EXPECT_FALSE(gate.begin());
  std::thread worker([&] { gate.end(); });
  gate.wait_idle();  // returns once the worker's submission ended
  // Joined before the death check below, so that no worker is running when the process forks.
  worker.join();
  gate.reopen();
  EXPECT_TRUE(gate.accepting());
  ASSERT_TRUE(gate.begin());
  // Reopening with a submission in flight aborts, but only in the child. The parent's gate still
  // counts that submission, which the final end balances.
  EXPECT_DEATH(gate.reopen(), "resume must follow completed quiescence");
  gate.end();
}

}  // namespace
}  // namespace qim::vantrel_renderer::interop
