#include "vantrel_app/frame_clock/frame_scheduler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/vsync_source.h"
#include "platform/events/runtime_event_proxy.h"

namespace qim::vantrel_app::runtime {
namespace {

using namespace std::chrono_literals;

// A display whose refreshes the test releases one at a time.
class ManualVsync : public platform::VsyncSource {
 public:
  bool wait_for_vblank() override {
    std::unique_lock lock(m_mutex);
    ++m_waiting;
    m_cv.notify_all();
    m_cv.wait(lock, [&] { return m_released > 0; });
    --m_released;
    --m_waiting;
    ++m_passed;
    m_cv.notify_all();
    return true;
  }
  // Waits until the clock is blocked in a refresh wait, releases it, and
  // waits until the clock has finished with that refresh and waits again (or sleeps).
  bool wait_until_waiting() {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, 10s, [&] { return m_waiting > 0; });
  }
  void release() {
    std::lock_guard lock(m_mutex);
    ++m_released;
    m_cv.notify_all();
  }
  bool wait_passed(int n) {
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, 10s, [&] { return m_passed >= n; });
  }
  int waits_started() {
    std::lock_guard lock(m_mutex);
    return m_waiting + m_passed;
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_cv;
  int m_waiting = 0;
  int m_released = 0;
  int m_passed = 0;
};

class FrameClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel = std::make_shared<RuntimeEventChannel>(nullptr);
    runtime_event_proxy_install(RuntimeEventProxy(channel));
    auto source = std::make_unique<ManualVsync>();
    vsync = source.get();
    clock = std::make_unique<FrameClock>(std::move(source), [this] {
      std::lock_guard lock(now_mutex);
      return MonotonicInstant{++seconds, 0};
    });
    clock->start();
  }
  void TearDown() override {
    // Let a clock blocked in a refresh wait leave it before joining.
    clock->activate(false);
    for (int i = 0; i < 4; ++i) vsync->release();
    clock.reset();
    runtime_event_proxy_clear();
  }

  // Releases one refresh and waits until the clock has recorded (or skipped) it.
  void tick(int n) {
    ASSERT_TRUE(vsync->wait_until_waiting());
    vsync->release();
    ASSERT_TRUE(vsync->wait_passed(n));
  }
  std::uint64_t wait_for_sequence(std::uint64_t want) {
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (clock->tick_sequence() < want && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(1ms);
    return clock->tick_sequence();
  }

  std::shared_ptr<RuntimeEventChannel> channel;
  ManualVsync* vsync = nullptr;
  std::unique_ptr<FrameClock> clock;
  std::mutex now_mutex;
  std::uint64_t seconds = 0;
};

TEST_F(FrameClockTest, SleepsWithoutWaitingForRefreshesUntilActivated) {
  EXPECT_EQ(vsync->waits_started(), 0);
  clock->activate(true);
  EXPECT_TRUE(vsync->wait_until_waiting());
}

TEST_F(FrameClockTest, ThreeTicksBeforeTheUiThreadTakesOneGiveOneEvent) {
  clock->activate(true);
  for (int i = 1; i <= 3; ++i) tick(i);
  EXPECT_EQ(wait_for_sequence(3), 3u);
  const auto events = channel->drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind(), RuntimeEventKind::FrameTick);

  const auto taken = clock->take_tick();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->sequence, 3u);
  EXPECT_EQ(taken->at.seconds, 3u);  // the third tick's instant
  EXPECT_FALSE(clock->take_tick());

  tick(4);  // pending was cleared by the take: a new event is posted
  EXPECT_EQ(wait_for_sequence(4), 4u);
  // The event is posted after the tick is recorded; once the clock waits for
  // the next refresh, that post is done.
  ASSERT_TRUE(vsync->wait_until_waiting());
  EXPECT_EQ(channel->drain().size(), 1u);
}

TEST_F(FrameClockTest, DeactivationDuringTheWaitRecordsNoTick) {
  clock->activate(true);
  ASSERT_TRUE(vsync->wait_until_waiting());
  clock->activate(false);
  vsync->release();
  ASSERT_TRUE(vsync->wait_passed(1));
  EXPECT_EQ(clock->tick_sequence(), 0u);
  EXPECT_TRUE(channel->drain().empty());
}

// A program can run one event loop after another (a test program does):
// the tick the first loop never took does not silence the second.
TEST_F(FrameClockTest, ATickTheLastLoopNeverTookDoesNotHoldBackTheNextLoops) {
  clock->activate(true);
  tick(1);
  EXPECT_EQ(wait_for_sequence(1), 1u);
  ASSERT_TRUE(vsync->wait_until_waiting());
  EXPECT_EQ(channel->drain().size(), 1u);  // the loop ends without taking it

  auto next_loop = std::make_shared<RuntimeEventChannel>(nullptr);
  runtime_event_proxy_install(RuntimeEventProxy(next_loop));
  clock->start();
  tick(2);
  EXPECT_EQ(wait_for_sequence(2), 2u);
  ASSERT_TRUE(vsync->wait_until_waiting());
  const auto events = next_loop->drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind(), RuntimeEventKind::FrameTick);
  EXPECT_EQ(clock->take_tick()->sequence, 2u);
}

TEST_F(FrameClockTest, WithoutProxyTicksAreRecordedAndEachTriesToPost) {
  runtime_event_proxy_clear();
  clock->activate(true);
  tick(1);
  EXPECT_EQ(wait_for_sequence(1), 1u);
  runtime_event_proxy_install(RuntimeEventProxy(channel));
  tick(2);
  EXPECT_EQ(wait_for_sequence(2), 2u);
  // The failed first post reset pending, so the second tick was posted.
  const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (channel->drain().empty() && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(1ms);
  EXPECT_EQ(clock->take_tick()->sequence, 2u);
}

TEST(IntervalVsync, DeadlinesStayOnTheGridAndReanchorAfterAStall) {
  using C = platform::IntervalVsyncSource::Clock;
  const C::time_point t0 = C::time_point{} + 10s;
  const auto interval = std::chrono::nanoseconds(16'666'667);
  // The first beat comes at once: nothing was drawn on a grid before it.
  EXPECT_EQ(platform::IntervalVsyncSource::next_deadline(C::time_point{}, t0, interval), t0);
  // Woken a little late: the next deadline keeps the grid, no drift.
  EXPECT_EQ(platform::IntervalVsyncSource::next_deadline(t0, t0 + 2ms, interval), t0 + interval);
  // Far behind, after a rest: one beat at once, not a burst, nor a wait of
  // an interval that would hold back the frame asked for.
  EXPECT_EQ(platform::IntervalVsyncSource::next_deadline(t0, t0 + 1s, interval), t0 + 1s);
  EXPECT_EQ(platform::IntervalVsyncSource::next_deadline(t0 + 1s, t0 + 1s + 1ms, interval), t0 + 1s + interval);
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
