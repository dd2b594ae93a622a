#include "vantrel_app/icon_prewarm/icon_prewarm.h"

#include <gtest/gtest.h>

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "base/log.h"

namespace qim::vantrel_app::runtime {
namespace {

TEST(IconPrewarm, PixelSizes) {
  struct Case { float logical, scale; std::uint32_t px; };
  const Case cases[] = {
      {24.0f, 1.5f, 36}, {24.0f, 0.05f, 2}, {0.2f, 1.0f, 1}, {-4.0f, 2.0f, 1}, {2.5f, 1.0f, 3}, {1e12f, 10.0f, 4294967295u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.logical) + " @ " + std::to_string(c.scale));
    EXPECT_EQ(prewarm_pixel_size(c.logical, c.scale), c.px);
  }
}

// A queue of named icons; "bad" fails to render.
class ScriptedQueue : public IconPrewarmQueue {
 public:
  void push(std::string name) {
    std::lock_guard lock(mutex);
    names.push_back(std::move(name));
  }
  Result<std::optional<IconPrewarmRequest>> take_front() override {
    std::lock_guard lock(mutex);
    if (names.empty()) return std::optional<IconPrewarmRequest>{};
    std::string name = names.front();
    names.pop_front();
    IconPrewarmRequest request;
    request.prepare = [this, name](std::uint32_t w, std::uint32_t h) -> Result<void> {
      if (name == "bad") return fail("unknown glyph");
      std::lock_guard lock(mutex);
      prepared.push_back(name + " " + std::to_string(w) + "x" + std::to_string(h));
      return {};
    };
    return std::optional<IconPrewarmRequest>(std::move(request));
  }
  std::mutex mutex;
  std::deque<std::string> names;
  std::vector<std::string> prepared;
};

class IconPrewarmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log::set_sink([this](const log::Record& r) {
      std::lock_guard lock(log_mutex);
      errors.push_back(std::string(r.target) + ": " + std::string(r.message));
    });
  }
  void TearDown() override { log::set_sink({}); }
  std::mutex log_mutex;
  std::vector<std::string> errors;
};

TEST_F(IconPrewarmTest, DrainsTheQueueAtTheWokenScaleWithAPauseBetweenIcons) {
  auto queue = std::make_shared<ScriptedQueue>();
  queue->push("home");
  queue->push("event");
  int pauses = 0;
  PrewarmWorker worker(queue, [&] { ++pauses; });
  worker.wake(1.5f);
  worker.wait_idle();
  EXPECT_EQ(queue->prepared, (std::vector<std::string>{"home 36x36", "event 36x36"}));
  EXPECT_EQ(pauses, 2);

  worker.wake(2.0f);  // empty queue: nothing prepared
  worker.wait_idle();
  EXPECT_EQ(queue->prepared.size(), 2u);
}

TEST_F(IconPrewarmTest, AFailingIconIsLoggedAndTheRestWaitForTheNextWake) {
  auto queue = std::make_shared<ScriptedQueue>();
  queue->push("bad");
  queue->push("home");
  PrewarmWorker worker(queue, nullptr);
  worker.wake(1.0f);
  worker.wait_idle();
  EXPECT_TRUE(queue->prepared.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "qim::vantrel_app::runtime: failed to process pending icon prewarm requests: unknown glyph");

  worker.wake(1.0f);
  worker.wait_idle();
  EXPECT_EQ(queue->prepared, (std::vector<std::string>{"home 24x24"}));
}

}  // namespace
}  // namespace qim::vantrel_app::runtime
