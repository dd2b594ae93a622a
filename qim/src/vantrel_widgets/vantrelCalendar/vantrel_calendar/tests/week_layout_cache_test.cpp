#include "vantrel_widgets/vantrelCalendar/vantrel_calendar/month/week_layout_cache.h"

#include <gtest/gtest.h>

#include "vantrel_widgets/vantrelCalendar/tests/test_rows.h"
#include "vantrel_widgets/vantrelCalendar/vantrel_calendar_db/store_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using vantrel_calendar_db::RowKind;

namespace t = vantrel_calendar_db::test;
using std::chrono::days;

// The store read as the month view reads it.
std::uint64_t week_signature(const vantrel_calendar_db::CalendarHandle& store, Day first, Day last) {
  return vantrel_calendar::week_signature(vantrel_calendar_db::StoreDaySource(store), first, last);
}
std::shared_ptr<const EventLaneLayout> week_layout(WeekLayoutCache& cache,
                                                   const vantrel_calendar_db::CalendarHandle& store, Day week,
                                                   bool prefer_hint) {
  return vantrel_calendar::week_layout(cache, vantrel_calendar_db::StoreDaySource(store), week, prefer_hint);
}

Day day(int y, unsigned m, unsigned d) { return Day{std::chrono::year{y} / m / d}; }

struct WeekCacheTest : ::testing::Test {
  vantrel_calendar_db::CalendarHandle store = vantrel_calendar_db::CalendarHandle::create();
  WeekCacheTest() { store.set_calendar_rows({t::calendar("c1", "owner")}); }
  std::uint64_t sig(Day week) { return week_signature(store, week, week + days{6}); }
};

TEST_F(WeekCacheTest, TheNinetySeventhWeekEmptiesTheCacheFirst) {
  WeekLayoutCache cache;
  const Day first = day(2026, 1, 5);
  for (int i = 0; i < 96; ++i) week_layout(cache, store, first + days{7 * i}, false);
  EXPECT_EQ(cache.layouts.size(), 96u);
  week_layout(cache, store, first + days{7 * 96}, false);
  EXPECT_EQ(cache.layouts.size(), 1u);
  EXPECT_EQ(cache.signatures.size(), 1u);
  EXPECT_TRUE(cache.layouts.contains(first + days{7 * 96}));
}

TEST_F(WeekCacheTest, SignatureFollowsOnlyWhatTheWeekShows) {
  const Day week = day(2026, 3, 2), next = week + days{7};
  store.put_event_row(t::timed_event("e1", "c1", t::utc_ms(2026, 3, 3, 9), t::utc_ms(2026, 3, 3, 10), "A"),
                      RowKind::Staged);
  const auto before = sig(week), before_next = sig(next);
  store.put_event_row(t::timed_event("e1", "c1", t::utc_ms(2026, 3, 3, 9), t::utc_ms(2026, 3, 3, 10), "B"),
                      RowKind::Staged);
  EXPECT_NE(sig(week), before);
  EXPECT_EQ(sig(next), before_next);
  // Hiding a calendar changes every week.
  const auto hidden_before = sig(next);
  store.set_calendar_visible("c1", vantrel_calendar_db::CalendarVisibility::Hidden);
  EXPECT_NE(sig(next), hidden_before);
}

TEST_F(WeekCacheTest, AnEventRunningInFollowsEarlierChanges) {
  const Day week = day(2026, 3, 9);
  store.put_event_row(t::timed_event("long", "c1", t::utc_ms(2026, 3, 6, 9), t::utc_ms(2026, 3, 9, 10)),
                      RowKind::Staged);
  const auto before = sig(week);
  store.put_event_row(t::timed_event("x", "c1", t::utc_ms(2026, 3, 2, 9), t::utc_ms(2026, 3, 2, 10)), RowKind::Staged);
  EXPECT_NE(sig(week), before);
}

TEST_F(WeekCacheTest, LayoutIsKeptUntilItsWeekChanges) {
  WeekLayoutCache cache;
  const Day week = day(2026, 3, 2);
  store.put_event_row(t::timed_event("e1", "c1", t::utc_ms(2026, 3, 3, 9), t::utc_ms(2026, 3, 3, 10), "A"),
                      RowKind::Staged);
  const auto a = week_layout(cache, store, week, false);
  EXPECT_EQ(week_layout(cache, store, week, false), a);
  store.put_event_row(t::timed_event("e2", "c1", t::utc_ms(2026, 3, 4, 9), t::utc_ms(2026, 3, 4, 10), "B"),
                      RowKind::Staged);
  const auto b = week_layout(cache, store, week, false);
  EXPECT_NE(b, a);
  std::size_t segments = 0;
  for (const auto& lane : *b) segments += lane.size();
  EXPECT_EQ(segments, 2u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
