/*
 * Checks that week layouts are reused while their week's events stay the same, are rebuilt when an
 * event is added, and that a full cache is emptied as a whole. An in-memory day source with one
 * calendar supplies the events.
 */
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/week_layout_cache.h"

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

namespace t = day_source::test;
using std::chrono::days;

Day day(int y, unsigned m, unsigned d) { return Day{std::chrono::year{y} / m / d}; }

struct WeekCacheTest : ::testing::Test {
  day_source::test::TestDaySource store;
  WeekCacheTest() { store.set_calendars({t::calendar("c1")}); }
  std::uint64_t sig(Day week) { return week_signature(store, week, week + days{6}); }
};

TEST_F(WeekCacheTest, TheNinetySeventhWeekEmptiesTheCacheFirst) {
  WeekLayoutCache cache;
  const Day first = day(2026, 1, 5);
  // Starts 7 days apart give 96 different keys, which fill the cache without emptying it.
  for (int i = 0; i < 96; ++i) week_layout(cache, store, first + days{7 * i}, false);
  EXPECT_EQ(cache.layouts.size(), 96u);
  week_layout(cache, store, first + days{7 * 96}, false);
  // Not just one old week goes: only the new one is left, and the signatures are emptied along
  // with the layouts.
  EXPECT_EQ(cache.layouts.size(), 1u);
  EXPECT_EQ(cache.signatures.size(), 1u);
  EXPECT_TRUE(cache.layouts.contains(first + days{7 * 96}));
}

TEST_F(WeekCacheTest, LayoutIsKeptUntilItsWeekChanges) {
  WeekLayoutCache cache;
  const Day week = day(2026, 3, 2);
  store.put(t::timed_event("e1", "c1", t::utc_ms(2026, 3, 3, 9), t::utc_ms(2026, 3, 3, 10), "A"));
  const auto a = week_layout(cache, store, week, false);
  EXPECT_EQ(week_layout(cache, store, week, false), a);
  store.put(t::timed_event("e2", "c1", t::utc_ms(2026, 3, 4, 9), t::utc_ms(2026, 3, 4, 10), "B"));
  const auto b = week_layout(cache, store, week, false);
  EXPECT_NE(b, a);
  // Each event lies within one day and adds one segment. Summing over the lanes keeps the check
  // independent of which lane holds which event.
  std::size_t segments = 0;
  for (const auto& lane : *b) segments += lane.size();
  EXPECT_EQ(segments, 2u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
