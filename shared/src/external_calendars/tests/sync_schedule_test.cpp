#include <gtest/gtest.h>

#include <atomic>

#include "external_calendars/sync/sync_schedule.h"
#include "store_fixture.h"

namespace qim_app_shared::external_calendars {
namespace {

using testing::ymd;

TEST(SyncSchedule, PageWindows) {
  EXPECT_EQ(month_pages_window(ymd(2026, 3, 17)), (DateWindow{ymd(2026, 1, 1), ymd(2026, 6, 1)}));
  EXPECT_EQ(month_pages_window(ymd(2026, 12, 5)), (DateWindow{ymd(2026, 10, 1), ymd(2027, 3, 1)}));
  const Date today = ymd(2026, 7, 4);
  struct Case { int a; int b; DateWindow want; };
  const Case cases[] = {
      {2026, 2035, {ymd(2026, 1, 1), ymd(2031, 1, 1)}},
      {2026, 2027, {ymd(2026, 1, 1), ymd(2028, 1, 1)}},
      {2030, 2026, {ymd(2026, 1, 1), ymd(2027, 1, 1)}},
  };
  for (const auto& c : cases) EXPECT_EQ(year_page_window(c.a, c.b, today), c.want) << c.a << "," << c.b;
}

TEST(SyncSchedule, DueRule) {
  const SyncKey key{{ymd(2026, 1, 1), ymd(2026, 6, 1)}, "Europe/Berlin", 4};
  const SteadyTime started{std::chrono::hours(100)};
  using std::chrono::seconds;
  struct Case { const char* name; bool ok; SyncKey key; SteadyTime now; bool due; };
  SyncKey moved_zone = key;
  moved_zone.zone = "UTC";
  SyncKey moved_cache = key;
  moved_cache.change_count = 5;
  const Case cases[] = {
      {"failure, 119 s", false, key, started + seconds(119), false},
      {"failure, 120 s", false, key, started + seconds(120), true},
      {"success, 1799 s", true, key, started + seconds(1799), false},
      {"success, 1800 s", true, key, started + seconds(1800), true},
      {"clock behind", false, key, started - seconds(500), false},
      {"zone moved", true, moved_zone, started, true},
      {"cache moved", true, moved_cache, started, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(external_sync_due(key, started, c.ok, c.key, c.now), c.due);
  }
  EXPECT_TRUE(external_sync_due(std::nullopt, std::nullopt, false, key, started));
}

TEST(SyncSchedule, OnlyTheNewestTimerWakes) {
  std::atomic<int> wakes{0};
  {
    SyncWakeTimer timer([&] { ++wakes; });
    timer.arm(std::chrono::hours(1));
    timer.arm(std::chrono::milliseconds(1));
    const auto wait_end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (wakes.load() == 0 && std::chrono::steady_clock::now() < wait_end) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    timer.arm(std::chrono::hours(1));
  }
  EXPECT_EQ(wakes.load(), 1);
}

}  // namespace
}  // namespace qim_app_shared::external_calendars
