/*
 * Exercises clipping, first and last dates, the scroll choice and the row cache on dates in 2024.
 * The clipping and date tests call the functions directly with a zone or without a source. The
 * fixture's tests go through a view whose source shares its list with the one the test edits.
 * Adding an item raises the shared revision, which is how a later call on the same view sees it
 * instead of the cached rows.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "vantrel_widgets/vantrelCalendar/time_grid/day_rows_cache.h"
#include "vantrel_widgets/vantrelCalendar/time_grid/tests/test_day_source.h"

namespace qim::vantrel_widgets::vantrel_calendar {
namespace {

using namespace day_source::test;
using day_source::test::TestDaySource;
using calendar_time::find_zone;

std::int64_t paris(unsigned month, unsigned day, int hour, int minute = 0) {
  return local_ms("Europe/Paris", 2024, month, day, hour, minute);
}

TEST(ClipEventToLocalDay, PlacesEventsWithinTheirLocalDay) {
  const ZoneRef zone = find_zone("Europe/Paris");
  const Date day = ymd(2024, 6, 4);
  struct Case {
    const char* name;
    std::int64_t start, end;
    std::optional<DaySpan> want;
  };
  // The day is the half-open range from midnight to midnight, so events that merely touch either
  // edge give none. The event at 23:55 is first stretched to 00:10 and then cut, leaving five
  // minutes up to 24. The last case ends two days later and is cut to 24 in the same way.
  const Case cases[] = {
      {"empty event lasts a quarter hour", paris(6, 4, 10), paris(6, 4, 10), DaySpan{10.0f, 10.25f}},
      {"quarter hour cut at midnight", paris(6, 4, 23, 55), paris(6, 4, 23, 55), DaySpan{23.0f + 55.0f / 60.0f, 24.0f}},
      {"from the evening before", paris(6, 3, 22), paris(6, 4, 1), DaySpan{0.0f, 1.0f}},
      {"ends at the day start", paris(6, 3, 22), paris(6, 4, 0), std::nullopt},
      {"starts at the next day", paris(6, 5, 0), paris(6, 5, 2), std::nullopt},
      {"runs through the day", paris(6, 3, 12), paris(6, 6, 0), DaySpan{0.0f, 24.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto got = clip_event_to_local_day(c.start, c.end, day, zone);
    // Stops the test on a mismatch, so the wanted span below is present whenever the result is.
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
      EXPECT_FLOAT_EQ(got->start, c.want->start);
      EXPECT_FLOAT_EQ(got->end, c.want->end);
    }
  }
}

TEST(ClipEventToLocalDay, DayWithoutMidnightStartsAtOne) {
  // Santiago skips from 00:00 to 01:00 on 2024-09-08.
  const ZoneRef zone = find_zone("America/Santiago");
  const std::int64_t one = local_ms("America/Santiago", 2024, 9, 8, 1, 0);
  // Runs from 23:00 the evening before to 03:00. Counting elapsed hours from the day's first
  // instant would give 0 to 2 instead.
  const auto span = clip_event_to_local_day(one - 3'600'000, one + 2 * 3'600'000, ymd(2024, 9, 8), zone);
  ASSERT_TRUE(span);
  // The missing hour stays empty: the box begins at the 01:00 line and ends at 03:00.
  EXPECT_FLOAT_EQ(span->start, 1.0f);
  EXPECT_FLOAT_EQ(span->end, 3.0f);
}

TEST(ClipEventToLocalDay, HoursFollowTheClockOnChangeDays) {
  // Paris turns its clocks back from 03:00 to 02:00 on 2024-10-27 and forward
  // from 02:00 to 03:00 on 2024-03-31; boxes stay between the lines they name.
  const ZoneRef zone = find_zone("Europe/Paris");
  struct Case {
    Date day;
    int start_hour, end_hour;
  };
  // By 22:00, 23 hours have passed since midnight on the October day but only 21 on the March day,
  // so elapsed time would misplace both boxes. The last case lasts two real hours yet spans three
  // hour lines, from 1 to 4.
  for (const Case& c : {Case{ymd(2024, 10, 27), 22, 23}, Case{ymd(2024, 10, 27), 4, 5}, Case{ymd(2024, 3, 31), 22, 23},
                        Case{ymd(2024, 3, 31), 1, 4}}) {
    const auto [y, m, d] = std::tuple{static_cast<int>(c.day.year()), static_cast<unsigned>(c.day.month()),
                                      static_cast<unsigned>(c.day.day())};
    const auto span = clip_event_to_local_day(local_ms("Europe/Paris", y, m, d, c.start_hour, 0),
                                              local_ms("Europe/Paris", y, m, d, c.end_hour, 0), c.day, zone);
    ASSERT_TRUE(span);
    EXPECT_FLOAT_EQ(span->start, static_cast<float>(c.start_hour));
    EXPECT_FLOAT_EQ(span->end, static_cast<float>(c.end_hour));
  }
}

TEST(EventLastLocalDate, LocalDateRowsEndTheDayBeforeTheirEndDate) {
  DayItem record;
  record.first_date = ymd(2024, 6, 4);
  record.end_date = ymd(2024, 6, 6);
  EXPECT_EQ(event_last_local_date(record, nullptr), ymd(2024, 6, 5));
  // Stepping back from the 4th gives the 3rd, before the first date, so there is no separate last
  // date.
  record.end_date = ymd(2024, 6, 4);
  EXPECT_EQ(event_last_local_date(record, nullptr), std::nullopt);

  DayItem timed;
  timed.start = utc_ms(2024, 6, 4, 10);
  timed.end = utc_ms(2024, 6, 5);  // ends exactly at midnight: still the 4th
  EXPECT_EQ(event_last_local_date(timed, nullptr), ymd(2024, 6, 4));
  EXPECT_EQ(event_first_local_date(timed.start, std::nullopt, nullptr), ymd(2024, 6, 4));
}

class TimeGrid : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_time_zone("Europe/Paris");
    // The calendar has to be listed: the test source leaves out items whose calendar it does not
    // know.
    store.set_calendars({calendar("w")});
    view.store = store.shared();
    view.shown_day = ymd(2024, 6, 4);
    view.scroll_min = 0.0f;
    // Above 16.35, so the late-event case meets the helper's own cap and not the view's limit.
    view.scroll_max = 20.0f;
  }
  TestDaySource store;
  TimeGridView view;
};

TEST_F(TimeGrid, ScrollsToTheFirstTimedOneDayEvent) {
  scroll_time_grid_to_first_event(view);
  EXPECT_FLOAT_EQ(view.scroll_hours, 9.0f) << "an empty day";

  // Items pile up from step to step. The trip still covers the shown day and is among its rows, so
  // it is the date comparison that rules it out.
  store.put(day_event("hol", "w", "2024-06-04", "2024-06-05"));
  store.put(timed_event("trip", "w", paris(6, 3, 6), paris(6, 4, 12)));
  scroll_time_grid_to_first_event(view);
  EXPECT_FLOAT_EQ(view.scroll_hours, 9.0f) << "all-day and two-date events do not count";

  store.put(timed_event("late", "w", paris(6, 4, 18), paris(6, 4, 19)));
  scroll_time_grid_to_first_event(view);
  EXPECT_FLOAT_EQ(view.scroll_hours, 16.35f);

  store.put(timed_event("early", "w", paris(6, 4, 7, 30), paris(6, 4, 8)));
  scroll_time_grid_to_first_event(view);
  EXPECT_FLOAT_EQ(view.scroll_hours, 7.5f);

  // Only the limit changes here: the rows come from the cache, and the first event's 7.5 is raised
  // to 8.
  view.scroll_min = 8.0f;
  scroll_time_grid_to_first_event(view);
  EXPECT_FLOAT_EQ(view.scroll_hours, 8.0f) << "kept within the view's limits";
}

TEST_F(TimeGrid, CacheFollowsTheStoreRevision) {
  // This call also caches the empty list, so the next one finds the event only if the raised
  // revision discards that entry.
  EXPECT_TRUE(refresh_day_rows_cache(view, view.shown_day).empty());
  store.put(timed_event("a", "w", paris(6, 4, 9), paris(6, 4, 10)));
  const auto rows = refresh_day_rows_cache(view, view.shown_day);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].event_id, "a");
}

TEST_F(TimeGrid, CacheHoldsAtMostSixtyFourDays) {
  for (int d = 0; d < 64; ++d) refresh_day_rows_cache(view, *calendar_time::add_days(view.shown_day, d));
  EXPECT_EQ(view.rows.size(), 64u);
  // The 65th distinct day finds the cache full, empties it and stores itself, which leaves one
  // entry rather than 64.
  refresh_day_rows_cache(view, *calendar_time::add_days(view.shown_day, 64));
  EXPECT_EQ(view.rows.size(), 1u);
}

}  // namespace
}  // namespace qim::vantrel_widgets::vantrel_calendar
