/*
 * Checks the process-wide proxy slot, the merging of frame requests into one Wake, the posting of
 * window commands and the closing of a channel, all without an event loop. The tests read the
 * channel themselves and clear wake_pending by hand where the UI thread would. Slot and flag
 * outlive a single test, so the fixture resets both before and after each one. The last two tests
 * stand apart from the fixture: one holds a wake-up open while another thread closes the channel,
 * the other checks the resize codes.
 */
#include "platform/events/runtime_event_proxy.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace qim::vantrel_app {
namespace {

// Installs a channel for one test and counts the wake-ups it asks for, the
// way the event loop's user-event message would.
class ProxyTest : public ::testing::Test {
 protected:
  // Clearing the flag first means each test starts with no Wake outstanding.
  void SetUp() override {
    wake_pending().store(false);
    channel = std::make_shared<RuntimeEventChannel>([this] { ++wakeups; });
    runtime_event_proxy_install(RuntimeEventProxy(channel));
  }
  // The channel's callback captures this fixture, so the slot is emptied before the fixture and
  // its counter are destroyed.
  void TearDown() override {
    runtime_event_proxy_clear();
    wake_pending().store(false);
  }

  std::shared_ptr<RuntimeEventChannel> channel;
  // Atomic because the callback can run on whichever thread sends.
  std::atomic<int> wakeups{0};
};

// Eight threads make 125 requests each, and the 1000 requests leave one event and one wake-up. The
// flag is still true at the end because draining the channel does not clear it; only the start of
// handling does.
TEST_F(ProxyTest, BurstOfFrameRequestsFromManyThreadsPostsOneWake) {
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 125; ++i) runtime_request_frame();
    });
  }
  for (auto& thread : threads) thread.join();

  auto events = channel->drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind(), RuntimeEventKind::Wake);
  EXPECT_EQ(wakeups.load(), 1);
  EXPECT_TRUE(wake_pending().load());
}

// The first two requests share a Wake. Clearing the flag lets the third post a second one although
// the first is still queued, hence two events.
TEST_F(ProxyTest, RequestAfterUiThreadTookTheWakePostsAnother) {
  runtime_request_frame();
  runtime_request_frame();
  wake_pending().store(false, std::memory_order_release);  // the UI thread begins handling it
  runtime_request_frame();
  EXPECT_EQ(channel->drain().size(), 2u);
}

// The fixture still holds the channel after the slot is emptied, which lets the test see that
// neither call reached it.
TEST_F(ProxyTest, RequestsWithoutProxyChangeNothing) {
  runtime_event_proxy_clear();
  runtime_request_frame();
  runtime_post_window_command({.kind = WindowCommandKind::Minimize});
  EXPECT_FALSE(wake_pending().load());
  EXPECT_TRUE(channel->drain().empty());
  EXPECT_EQ(wakeups.load(), 0);
}

// The flag must fall back to false when the send fails; left true, it would stand for a Wake that
// no loop can take. The fresh channel has no callback and still queues events.
TEST_F(ProxyTest, FailedSendToClosedLoopLetsALaterRequestRetry) {
  channel->close();
  runtime_request_frame();
  EXPECT_FALSE(wake_pending().load());

  auto fresh = std::make_shared<RuntimeEventChannel>(nullptr);
  runtime_event_proxy_install(RuntimeEventProxy(fresh));
  runtime_request_frame();
  EXPECT_EQ(fresh->drain().size(), 1u);
}

// Draining leaves the flag true, so changing the proxy has to forget it. Otherwise the next loop's
// first request would count as already pending and post nothing.
TEST_F(ProxyTest, AWakeTheLastLoopNeverTookDoesNotHoldBackTheNextLoops) {
  runtime_request_frame();
  EXPECT_EQ(channel->drain().size(), 1u);  // the loop ends without taking it
  runtime_event_proxy_clear();

  auto next_loop = std::make_shared<RuntimeEventChannel>(nullptr);
  runtime_event_proxy_install(RuntimeEventProxy(next_loop));
  runtime_request_frame();
  EXPECT_EQ(next_loop->drain().size(), 1u);
}

// Both equal Minimize commands are kept, since dropping one would lose a user's action. Three
// posts give three events and three wake-ups.
TEST_F(ProxyTest, WindowCommandsAreAllPostedInOrderWithoutTouchingWakePending) {
  runtime_post_window_command({.kind = WindowCommandKind::Minimize});
  runtime_post_window_command({.kind = WindowCommandKind::DragResize, .edge = ResizeEdge::Bottom});
  runtime_post_window_command({.kind = WindowCommandKind::Minimize});
  EXPECT_FALSE(wake_pending().load());

  auto events = channel->drain();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[1], RuntimeEvent::window_command({.kind = WindowCommandKind::DragResize,
                                                     .edge = ResizeEdge::Bottom}));
  EXPECT_EQ(wakeups.load(), 3);
}

TEST_F(ProxyTest, OtherPostersKeepPostingOrder) {
  EXPECT_TRUE(runtime_post_event(RuntimeEvent::render_complete(4)));
  EXPECT_TRUE(runtime_post_event(RuntimeEvent::frame_tick({1, 2})));
  auto first = channel->try_receive();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->kind(), RuntimeEventKind::RenderComplete);
  EXPECT_EQ(channel->try_receive()->kind(), RuntimeEventKind::FrameTick);
  EXPECT_FALSE(channel->try_receive());
}

// Both operations raise the same demand, so the second finds the first's Wake pending and adds no
// event.
TEST_F(ProxyTest, UiWakerRaisesFrameDemand) {
  std::shared_ptr<UiWaker> waker = std::make_shared<UiWaker>();
  waker->wake();
  waker->request_frame();
  EXPECT_EQ(channel->drain().size(), 1u);
}

// The UI thread closes the channel and then shuts the windowing layer down; a
// background sender that is still inside its wake-up would otherwise poke a
// layer that no longer exists.
TEST(RuntimeEventChannelTest, CloseWaitsForAWakeUpUnderWayAndNoneFollows) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<int> wakes{0};
  auto channel = std::make_shared<RuntimeEventChannel>([&] {
    // Only the first wake-up blocks; a further one would just raise the count that the last check
    // reads.
    if (++wakes == 1) {
      entered.set_value();
      released.wait();
    }
  });

  // send returns an empty result on success and a value on failure, so this send counts as
  // delivered even though close() is called during its callback.
  std::thread sender([&] { EXPECT_FALSE(channel->send(RuntimeEvent::wake()).has_value()); });
  // Closing starts only once the sender is known to be inside the callback; an earlier close()
  // could finish before the send and prove nothing.
  entered.get_future().wait();
  std::future<void> closed = std::async(std::launch::async, [&] { channel->close(); });
  // Bounded wait: close() must still be held back by the wake-up in progress.
  EXPECT_EQ(closed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
  release.set_value();
  closed.get();
  sender.join();

  // After the close a send fails and does not run the callback, so the count stays at one.
  EXPECT_TRUE(channel->send(RuntimeEvent::wake()).has_value());
  EXPECT_EQ(wakes.load(), 1);
}

// The codes do not follow the enum's order: Bottom has the value 3 and code 15, TopLeft the value
// 4 and code 13.
TEST(ResizeEdgeTest, HitTestCodes) {
  struct Case { ResizeEdge edge; std::uint8_t code; };
  const Case cases[] = {
      {ResizeEdge::Left, 10},     {ResizeEdge::Right, 11},     {ResizeEdge::Top, 12},
      {ResizeEdge::Bottom, 15},   {ResizeEdge::TopLeft, 13},   {ResizeEdge::TopRight, 14},
      {ResizeEdge::BottomLeft, 16}, {ResizeEdge::BottomRight, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.edge));
    EXPECT_EQ(resize_edge_hit_test_code(c.edge), c.code);
  }
}

}  // namespace
}  // namespace qim::vantrel_app
