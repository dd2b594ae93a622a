/*
 * Checks the chip row sizes derived from a theme and the two request holders of request_slot.h.
 * The metrics test passes its own Theme in directly and leaves the process-wide record alone. The
 * request test covers a slot whose reads keep the value and a counter whose take resets the count.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "vantrel_theme/chip_row_metrics.h"
#include "vantrel_theme/request_slot.h"

namespace qim::vantrel_theme {
namespace {

TEST(ChipRowMetrics, FollowTheBodyText) {
  struct Case {
    float body, row, line;
    // The expected numbers fit 0.86 of the body and line sizes and 0.78 of the row height, before
    // the floors: 14 × 0.86 = 12.04 and 44 × 0.78 = 34.32. In the third case the line, 10 × 0.86 =
    // 8.6, is raised to the text's 17.2.
    float text, row_height, line_height;
  } cases[] = {
      {14, 44, 20, 12.04f, 34.32f, 17.2f},
      {10, 44, 20, 10, 34.32f, 17.2f},        // text never below 10
      {20, 20, 10, 17.2f, 30.96f, 17.2f},     // rows tall enough for 1.8 × the text
      {14, -5, 20, 12.04f, 21.672f, 17.2f},   // a row height below 1 counts as 1
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    Theme t;
    t.body_text_size = c.body;
    t.row_height = c.row;
    t.line_height = c.line;
    const ChipRowMetrics m = chip_row_metrics(t);
    EXPECT_NEAR(m.text_size, c.text, 1e-4);
    EXPECT_NEAR(m.row_height, c.row_height, 1e-4);
    EXPECT_NEAR(m.line_height, c.line_height, 1e-4);
    EXPECT_EQ(m.spacing, 6.0f);
    EXPECT_TRUE(m.items.empty());
  }
}

TEST(RequestSlot, KeepsTheLatestRequestUntilReplaced) {
  auto slot = RequestSlot<std::string>::create();
  EXPECT_FALSE(slot->get());
  slot->set("scroll to today");
  slot->set("open event");
  EXPECT_EQ(slot->get(), "open event");
  EXPECT_EQ(slot->get(), "open event");  // reading leaves it in place

  PendingRequest<int> pending;
  std::thread asker([&] {
    for (int i = 1; i <= 100; ++i) {
      std::lock_guard g(pending.lock);
      ++pending.count;
      pending.value = i;
    }
  });
  // Joining first makes the take see the whole run: 100 requests counted, but only the last value
  // kept.
  asker.join();
  const auto [count, value] = take_pending_request(pending);
  EXPECT_EQ(count, 100u);
  EXPECT_EQ(value, 100);
  // The first take reset the count, so a second one with no request in between reports 0.
  EXPECT_EQ(take_pending_request(pending).first, 0u);
}

}  // namespace
}  // namespace qim::vantrel_theme
