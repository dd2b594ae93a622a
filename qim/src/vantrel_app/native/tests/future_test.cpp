/*
 * Tests coroutine futures on their own and then on the native runtime. Completions come from
 * detached threads, as with real asynchronous work, and the tests start a coroutine in three ways:
 * block_on waits for its result, run_here drives it on the calling thread, and spawn hands it to a
 * worker. The recorded thread ids and counters show where the code continued and whether its
 * locals were destroyed.
 */
#include <pthread.h>

#include <atomic>
#include <future>
#include <thread>

#include <gtest/gtest.h>

#include "vantrel_app/native/future.h"
#include "vantrel_app/native/native_runtime.h"

namespace qim::vantrel_app::native {
namespace {

using namespace std::chrono_literals;

// Completes on another thread, like network work does.
Future<int> later(int value) {
  return Future<int>([value](std::function<void(int)> done) {
    std::thread([value, done] { done(value); }).detach();
  });
}

// Takes the vector by value so that the parts live in the coroutine's frame across each
// suspension.
Future<int> add_up(std::vector<Future<int>> parts) {
  int sum = 0;
  for (auto& part : parts) sum += co_await std::move(part);
  co_return sum;
}

TEST(FutureTest, CoroutinesAwaitSynchronousAndAsynchronousCompletions) {
  std::vector<Future<int>> parts;
  parts.push_back(Future<int>::ready(1));
  parts.push_back(later(20));
  parts.push_back(Future<int>::ready(300));
  parts.push_back(later(4000));
  // Each part fills a decimal digit of its own (1 + 20 + 300 + 4000), so a wrong sum shows which
  // part was lost or added twice.
  EXPECT_EQ(block_on(add_up(std::move(parts))), 4321);
}

TEST(FutureTest, NothingRunsUntilStartedAndAnUnstartedFrameIsFreed) {
  struct Tracker {
    std::atomic<int>* alive;
    explicit Tracker(std::atomic<int>* a) : alive(a) { ++*alive; }
    ~Tracker() { --*alive; }
  };
  std::atomic<int> alive{0};
  std::atomic<bool> ran{false};
  auto make = [&]() -> Future<void> {
    // Lives in the coroutine body, so it counts only frames that were started; its return to 0
    // after block_on shows that the locals were destroyed.
    Tracker tracker(&alive);
    ran = true;
    co_await later(0);
  };
  {
    Future<void> unstarted = make();
    EXPECT_FALSE(ran);
  }
  EXPECT_EQ(alive, 0);
  block_on(make());
  EXPECT_TRUE(ran);
  EXPECT_EQ(alive, 0);
}

TEST(FutureTest, ADrivenFutureContinuesOnItsThreadAndMayStillBlockOnOthers) {
  // Driven on a thread of its own so that a deadlock fails the test instead
  // of hanging it.
  struct Outcome {
    std::promise<int> sum;
    std::vector<std::thread::id> ran_on;
    std::thread::id driver;
  };
  // Shared with the detached thread, which may still be using it if the wait below times out and
  // the test returns.
  auto outcome = std::make_shared<Outcome>();
  std::thread([outcome] {
    outcome->driver = std::this_thread::get_id();
    auto driven = [](std::shared_ptr<Outcome> o) -> Future<void> {
      std::vector<Future<int>> parts;
      parts.push_back(later(20));
      parts.push_back(later(1));
      const int awaited = co_await add_up(std::move(parts));
      o->ran_on.push_back(std::this_thread::get_id());
      // Blocking here on a coroutine that awaits other threads must not wait
      // for this thread, which is the one blocked.
      std::vector<Future<int>> more;
      more.push_back(later(21));
      const int blocked = block_on(add_up(std::move(more)));
      o->ran_on.push_back(std::this_thread::get_id());
      // The awaited parts give 20 + 1 = 21 and the blocked one 21, hence 42. Setting the value
      // last means both thread ids are recorded before the test reads them.
      o->sum.set_value(awaited + blocked);
    };
    run_here(driven(outcome));
  }).detach();
  auto sum = outcome->sum.get_future();
  ASSERT_EQ(sum.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(sum.get(), 42);
  ASSERT_EQ(outcome->ran_on.size(), 2u);
  for (auto id : outcome->ran_on) EXPECT_EQ(id, outcome->driver);
}

TEST(NativeRuntimeTest, SpawnedTasksRunOnWorkersAndSleepWaitsFromItsStart) {
  auto runtime = native_runtime();
  EXPECT_EQ(runtime.get(), native_runtime().get());
  EXPECT_GE(runtime->worker_count(), 2u);
  EXPECT_FALSE(runtime->on_worker_thread());

  std::mutex mutex;
  std::condition_variable cv;
  bool done = false;
  bool on_worker = false;
  std::string worker_name;
  std::chrono::steady_clock::duration slept{};
  auto task = [&]() -> Future<void> {
    const auto before = std::chrono::steady_clock::now();
    co_await runtime->sleep(50ms);
    // Taken only after the await: the coroutine may resume on another thread, and a mutex must be
    // unlocked by the thread that locked it.
    std::lock_guard lock(mutex);
    slept = std::chrono::steady_clock::now() - before;
    on_worker = runtime->on_worker_thread();
    // Linux limits a thread name to 16 bytes with its terminator, and the 15 characters expected
    // below just fit.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    worker_name = name;
    done = true;
    cv.notify_all();
  };
  runtime->spawn(task());
  std::unique_lock lock(mutex);
  ASSERT_TRUE(cv.wait_for(lock, 10s, [&] { return done; }));
  EXPECT_TRUE(on_worker);
  EXPECT_EQ(worker_name, "qim-runtime-wkr");
  EXPECT_GE(slept, 50ms);
}

}  // namespace
}  // namespace qim::vantrel_app::native
