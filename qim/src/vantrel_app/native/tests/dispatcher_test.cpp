/*
 * Tests the path a callback takes from any thread to the UI thread: a post queues it and raises a
 * wake, and the drain then runs it on the thread that calls handle_wake. The queue and the pending
 * flag are reached through free functions and outlive a single test, so the fixture resets them
 * around each one. Later tests add coroutines, which either run on the runtime's workers or are
 * driven to their end inside the drain. The last one sends a real HTTP request through the
 * assembled services.
 */
#include <condition_variable>
#include <future>
#include <numeric>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "testing/fake_services/fake_server.h"
#include "platform/events/runtime_event_proxy.h"
#include "vantrel_app/native/native_runtime.h"
#include "vantrel_app/native/native_services.h"
#include "vantrel_app/native/network_service.h"
#include "vantrel_app/native/runtime_services.h"
#include "vantrel_app/native/tests/temp_env.h"
#include "vantrel_app/native/ui_callback_queue.h"

namespace qim::vantrel_app::native {
namespace {

using namespace std::chrono_literals;

// This test thread plays the UI thread: it owns the event channel, waits for
// the Wake that posts raise, and drains the callback queue as the handler does.
class DispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Callbacks left by an earlier test would otherwise be counted in this test's drain.
    drain_ui_callbacks();
    wake_pending().store(false);
    m_channel = std::make_shared<RuntimeEventChannel>([this] {
      std::lock_guard lock(m_mutex);
      ++m_wakeups;
      m_woken.notify_all();
    });
    runtime_event_proxy_install(RuntimeEventProxy(m_channel));
  }
  void TearDown() override {
    // The channel's wake function captures this fixture, so the proxy is removed before the
    // members it uses are destroyed.
    runtime_event_proxy_clear();
    wake_pending().store(false);
  }

  // Waits for a Wake, takes it as the UI thread does, then drains.
  std::size_t handle_wake() {
    std::unique_lock lock(m_mutex);
    // Comparing counters rather than waiting for a bare notification also accepts a wake raised
    // before the wait began. A timeout is recorded as a failure, but the drain below still runs.
    EXPECT_TRUE(m_woken.wait_for(lock, 10s, [&] { return m_wakeups > m_handled; }));
    // Takes all wakes so far as one, so the next call needs a newer wake.
    m_handled = m_wakeups;
    lock.unlock();
    m_channel->drain();
    // Cleared before the callbacks run: clearing it afterwards could erase the mark of a post made
    // during the drain.
    wake_pending().store(false, std::memory_order_release);
    return drain_ui_callbacks();
  }

  std::shared_ptr<RuntimeEventChannel> m_channel;
  std::mutex m_mutex;
  std::condition_variable m_woken;
  int m_wakeups = 0;
  int m_handled = 0;
  std::shared_ptr<NativeServices> m_dispatcher = make_native_services(native_runtime());
};

TEST(UiCallbackQueueTest, KeepsOrderWhileGrowingAndWrapping) {
  UiCallbackQueue queue;
  std::vector<int> ran;
  int next = 0;
  auto push = [&](int n) {
    for (int i = 0; i < n; ++i) queue.push([&ran, v = next++] { ran.push_back(v); });
  };
  auto pop = [&](int n) {
    for (int i = 0; i < n; ++i) queue.pop()();
  };
  // Values 0 to 2 go in and 0 and 1 come out, leaving 2 at the front. Ten more (3 to 12) make
  // eleven waiting; five pops run 2 to 6, and 13 is pushed last. The closing loop runs 7 to 13,
  // which gives the 14 values expected.
  push(3);
  pop(2);
  push(10);  // wraps around the first ring, then grows
  pop(5);
  push(1);
  while (auto callback = queue.pop()) callback();
  std::vector<int> want(14);
  std::iota(want.begin(), want.end(), 0);
  EXPECT_EQ(ran, want);
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_FALSE(queue.pop());
}

TEST_F(DispatcherTest, CallbacksFromOtherThreadsRunOnTheDrainingThreadInQueueOrder) {
  std::vector<std::string> ran;
  std::vector<std::thread::id> ran_on;
  auto record = [&](std::string name) {
    return [&, name] {
      ran.push_back(name);
      ran_on.push_back(std::this_thread::get_id());
    };
  };
  std::thread first([&] { m_dispatcher->post(record("first")); });
  // Joining before the second thread starts fixes the queue order; without it either post could
  // come first.
  first.join();
  std::thread second([&] { m_dispatcher->post(record("second")); });
  second.join();
  EXPECT_TRUE(ran.empty()) << "nothing runs before the UI thread drains";
  EXPECT_EQ(handle_wake(), 2u);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
  for (auto id : ran_on) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(m_wakeups, 1) << "two posts, one wake";
}

TEST_F(DispatcherTest, AnEmptyCallbackDoesNotStrandTheOnesAfterIt) {
  bool ran = false;
  // An empty queue also pops an empty callback, so a queued null could be mistaken for the end and
  // leave the next callback waiting. The count of 1 shows that the null is not counted as run.
  m_dispatcher->post(nullptr);
  m_dispatcher->post([&] { ran = true; });
  EXPECT_EQ(handle_wake(), 1u);
  EXPECT_TRUE(ran);
  EXPECT_EQ(ui_callback_queue().size(), 0u);
}

TEST_F(DispatcherTest, ACallbackPostedDuringTheDrainRunsInTheSameDrain) {
  std::vector<std::string> ran;
  m_dispatcher->post([&] {
    ran.push_back("outer");
    m_dispatcher->post([&] { ran.push_back("posted by outer"); });
  });
  m_dispatcher->post([&] { ran.push_back("queued before"); });
  // While "outer" runs, its own post goes behind "queued before", so the drain finds a third
  // callback before the queue is empty.
  EXPECT_EQ(handle_wake(), 3u);
  EXPECT_EQ(ran, (std::vector<std::string>{"outer", "queued before", "posted by outer"}));
  EXPECT_EQ(ui_callback_queue().size(), 0u);
}

TEST_F(DispatcherTest, SpawnedWorkReportsBackAndPostedFuturesFinishOnTheUiThread) {
  auto runtime = native_runtime();
  std::thread::id worker;
  std::string reported;
  auto task = [&]() -> Future<void> {
    co_await m_dispatcher->sleep(10ms);
    // Written before the post, so the value is in place once the UI thread has run the callback.
    worker = std::this_thread::get_id();
    m_dispatcher->post([&] { reported = "done on a worker"; });
  };
  m_dispatcher->spawn(task());
  EXPECT_EQ(handle_wake(), 1u);
  EXPECT_EQ(reported, "done on a worker");
  EXPECT_NE(worker, std::this_thread::get_id());

  bool finished = false;
  auto ui_work = [&]() -> Future<void> {
    co_await m_dispatcher->sleep(20ms);
    finished = true;
  };
  m_dispatcher->post_future(ui_work());
  // Posting only queues the future; its body starts in the drain.
  EXPECT_FALSE(finished);
  EXPECT_EQ(handle_wake(), 1u);
  EXPECT_TRUE(finished) << "the drain returns only once the future completed";
}

TEST_F(DispatcherTest, APostedFutureRunsOnlyOnTheUiThreadAcrossItsAwaits) {
  // Code after an await touches UI state, so it must not continue on the
  // worker that finished the awaited work.
  std::vector<std::thread::id> ran_on;
  auto step = [&]() -> Future<void> {
    co_await m_dispatcher->sleep(5ms);
    ran_on.push_back(std::this_thread::get_id());
  };
  auto ui_work = [&]() -> Future<void> {
    ran_on.push_back(std::this_thread::get_id());
    co_await m_dispatcher->sleep(5ms);
    ran_on.push_back(std::this_thread::get_id());
    co_await step();
    ran_on.push_back(std::this_thread::get_id());
  };
  m_dispatcher->post_future(ui_work());
  EXPECT_EQ(handle_wake(), 1u);
  // One entry comes before the first await, one after it, one from inside step() and one after
  // step() returns, so a nested coroutine is held to the same thread as its caller.
  ASSERT_EQ(ran_on.size(), 4u);
  for (auto id : ran_on) EXPECT_EQ(id, std::this_thread::get_id());

  // Work the future spawns still runs on the runtime's workers.
  std::thread::id spawned_on;
  std::promise<void> spawned_done;
  // Takes what it uses as arguments: its frame outlives the spawner's.
  auto background = [](std::shared_ptr<NativeServices> dispatcher, std::thread::id* on,
                       std::promise<void>* done) -> Future<void> {
    co_await dispatcher->sleep(1ms);
    *on = std::this_thread::get_id();
    // Set last, so the thread id is already stored when the waiting test reads it.
    done->set_value();
  };
  auto spawner = [&]() -> Future<void> {
    m_dispatcher->spawn(background(m_dispatcher, &spawned_on, &spawned_done));
    co_return;
  };
  m_dispatcher->post_future(spawner());
  EXPECT_EQ(handle_wake(), 1u);
  // The drain waited for the spawner, not for the work it spawned, so this needs a wait of its
  // own.
  ASSERT_EQ(spawned_done.get_future().wait_for(10s), std::future_status::ready);
  EXPECT_NE(spawned_on, std::this_thread::get_id());
}

TEST_F(DispatcherTest, RuntimeServicesCarryEveryMemberAndTheWakerRaisesFrames) {
  testing::TempDir home;
  testing::EnvOverride env;
  // Both variables are redirected before the services are built, so that folders resolved from
  // them lie inside the temporary home.
  env.set("APPDATA", (home.path() / "roaming").string());
  env.set("LOCALAPPDATA", (home.path() / "local").string());
  auto services = make_runtime_services();
  ASSERT_TRUE(services->waker && services->dispatcher && services->network && services->realtime &&
              services->secure_storage);
  EXPECT_EQ(services->capabilities, (std::array<bool, 9>{true, true, true, true, true, true, true, false, false}));

  services->waker->wake();
  // Nothing is queued here; the test is that a wake arrives at all, since its absence fails the
  // wait after ten seconds.
  handle_wake();

  // A background request whose result reaches the UI thread through a post.
  tavik::testing::FakeServer fake;
  fake.route("/api/ping", [](const auto&) { return tavik::testing::HttpReply::json("{\"pong\":true}"); });
  std::string body;
  auto fetch = [&, services]() -> Future<void> {
    HttpRequest request{.method = "POST", .url = fake.base_url() + "/api/ping", .body = "{}"};
    auto reply = co_await services->network->json_request(std::move(request));
    // An error message is posted just like a body, so a failed request shows up as a readable
    // mismatch below instead of a missing wake.
    std::string got = reply ? reply->body : reply.error().message;
    services->dispatcher->post([&, got] { body = got; });
  };
  services->dispatcher->spawn(fetch());
  handle_wake();
  EXPECT_EQ(body, "{\"pong\":true}");
}

}  // namespace
}  // namespace qim::vantrel_app::native
