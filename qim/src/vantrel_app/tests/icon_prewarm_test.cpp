/*
 * Checks when a PrewarmWorker runs its drain callback, at which scale, and what stop() waits for.
 * Each test passes its own callback, which runs on another thread, so tests call wait_idle()
 * before they read what it wrote. The fixture collects log records as "target: message" strings,
 * which lets a test compare a drain's error together with the place that logged it.
 */
#include "vantrel_app/icon_prewarm/icon_prewarm.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

#include "base/log.h"

namespace qim::vantrel_app::runtime {
namespace {

class IconPrewarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sink captures this fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    log::set_sink([this](const log::Record& r) {
      std::lock_guard lock(mutex);
      errors.push_back(std::string(r.target) + ": " + std::string(r.message));
    });
  }
  void TearDown() override { log::set_sink({}); }
  std::mutex mutex;
  std::vector<std::string> errors;
  std::vector<float> drained_at;
};

TEST_F(IconPrewarmTest, EachWakeDrainsAtTheLatestScaleOfAtLeastATenth) {
  PrewarmWorker worker([this](float scale) -> Result<void> {
    std::lock_guard lock(mutex);
    drained_at.push_back(scale);
    return {};
  });
  worker.wake(1.5f);
  // Waiting between the two wakes gives each its own drain; the second asks for 0.05 and is raised
  // to 0.1.
  worker.wait_idle();
  worker.wake(0.05f);
  worker.wait_idle();
  EXPECT_EQ(drained_at, (std::vector<float>{1.5f, 0.1f}));
  EXPECT_TRUE(errors.empty());
}

TEST_F(IconPrewarmTest, AFailedDrainIsLoggedAndTheNextWakeTriesAgain) {
  int calls = 0;
  PrewarmWorker worker([&](float) -> Result<void> {
    if (++calls == 1) return fail("unknown glyph");
    return {};
  });
  worker.wake(1.0f);
  worker.wait_idle();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "qim::vantrel_app::runtime: failed to process pending icon prewarm requests: unknown glyph");
  worker.wake(1.0f);
  worker.wait_idle();
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(errors.size(), 1u);
}

// The run's end stops the worker before the program's statics go: a drain
// still preparing an icon then would read a cache already destroyed.
TEST_F(IconPrewarmTest, StopReturnsOnlyOnceTheDrainUnderWayHasReturnedAndALaterWakeStartsAgain) {
  std::condition_variable cv;
  bool entered = false, released = false;
  std::atomic<bool> returned{false};
  int calls = 0;
  PrewarmWorker worker([&](float) -> Result<void> {
    std::unique_lock lock(mutex);
    ++calls;
    entered = true;
    cv.notify_all();
    // The wait gives up the mutex, which lets the test thread take it to see entered and set
    // released.
    cv.wait(lock, [&] { return released; });
    returned = true;
    return {};
  });
  worker.wake(1.0f);
  {
    std::unique_lock lock(mutex);
    cv.wait(lock, [&] { return entered; });
  }
  std::thread stopper([&] {
    worker.stop();
    // The drain had returned by the time stop did.
    EXPECT_TRUE(returned.load());
  });
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  cv.notify_all();
  stopper.join();

  // released is still true, so this second drain passes its wait at once.
  worker.wake(2.0f);
  worker.wait_idle();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
