/*
 * Checks which local days an event is filed under and how the per-day tables and digests follow
 * changes. The tests either fill a bare StoreState and call rebuild_day_index, or edit rows
 * through a CalendarHandle and read its state under the lock. Both routes must file a row the same
 * way, so the placement table runs through each of them. In the bare route the rows and the zone
 * have to be in place before the rebuild, because the tables are derived from them. Further tests
 * cover a zone change, copies of the state, malformed rows and digest comparison.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/event_placement.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

// Walks the whole day index and collects the days whose list holds the id. An id listed twice
// under one day still yields that day once. The result is sorted, so comparisons do not depend on
// the order in which the index visits its days.
std::vector<DayNumber> filed_days(const StoreState& s, const std::string& id) {
  std::vector<DayNumber> days;
  s.tables->day_index.for_each([&](DayNumber day, const std::vector<std::string>& ids) {
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) days.push_back(day);
  });
  std::sort(days.begin(), days.end());
  return days;
}

// Keeps the given order, so dates must be passed ascending to match the sorted result of
// filed_days.
std::vector<DayNumber> days_of(std::initializer_list<calendar_time::Date> dates) {
  std::vector<DayNumber> out;
  for (const calendar_time::Date& d : dates) out.push_back(calendar_time::day_number(d));
  return out;
}

TEST(DayPlacement, EventsLandOnTheirLocalDaysAcrossTransitions) {
  struct Case {
    const char* name;
    const char* zone;
    EventRow row;
    std::vector<DayNumber> want;
  };
  // Instants are half open: an end at local midnight does not reach the new day, one minute later
  // does. Where midnight is skipped, the day begins at the first instant that exists. Havana jumps
  // from 00:00 to 01:00 on 12 March 2017 at 05:00 UTC, so 05:00 UTC is already the 12th and 04:59
  // UTC is 23:59 on the 11th. In Lord Howe 13:00 UTC is 23:30 at the offset of ten and a half
  // hours, and 13:31 UTC is 00:01 on the next day.
  const Case cases[] = {
      {"Paris night over the spring change", "Europe/Paris",
       timed_event("a", "c", local_ms("Europe/Paris", 2017, 3, 25, 23, 30),
                   local_ms("Europe/Paris", 2017, 3, 26, 3, 30)),
       days_of({ymd(2017, 3, 25), ymd(2017, 3, 26)})},
      {"ends exactly at local midnight", "Europe/Paris",
       timed_event("a", "c", local_ms("Europe/Paris", 2017, 3, 25, 23, 0),
                   local_ms("Europe/Paris", 2017, 3, 26, 0, 0)),
       days_of({ymd(2017, 3, 25)})},
      {"ends one minute after midnight", "Europe/Paris",
       timed_event("a", "c", local_ms("Europe/Paris", 2017, 3, 25, 23, 0),
                   local_ms("Europe/Paris", 2017, 3, 26, 0, 1)),
       days_of({ymd(2017, 3, 25), ymd(2017, 3, 26)})},
      {"Havana first hour after a skipped midnight", "America/Havana",
       timed_event("a", "c", utc_ms(2017, 3, 12, 5), utc_ms(2017, 3, 12, 6)),
       days_of({ymd(2017, 3, 12)})},
      {"Havana last minute before it", "America/Havana",
       timed_event("a", "c", utc_ms(2017, 3, 12, 4, 59), utc_ms(2017, 3, 12, 5)),
       days_of({ymd(2017, 3, 11)})},
      {"Havana repeated hour after midnight", "America/Havana",
       timed_event("a", "c", utc_ms(2017, 11, 5, 4, 30), utc_ms(2017, 11, 5, 5, 30)),
       days_of({ymd(2017, 11, 5)})},
      {"Lord Howe half-hour shift", "Australia/Lord_Howe",
       timed_event("a", "c", utc_ms(2017, 9, 30, 13), utc_ms(2017, 9, 30, 13, 31)),
       days_of({ymd(2017, 9, 30), ymd(2017, 10, 1)})},
      {"Sao Paulo skipped midnight", "America/Sao_Paulo",
       timed_event("a", "c", utc_ms(2017, 10, 15, 2, 30), utc_ms(2017, 10, 15, 3, 30)),
       days_of({ymd(2017, 10, 14), ymd(2017, 10, 15)})},
      {"end before start covers the start day", "Europe/Paris",
       timed_event("a", "c", utc_ms(2020, 1, 10, 12), utc_ms(2020, 1, 9, 12)),
       days_of({ymd(2020, 1, 10)})},
      {"all-day special day ignores the zone", "America/Sao_Paulo",
       day_event("a", "c", "2017-10-15", "2017-10-17"), days_of({ymd(2017, 10, 15), ymd(2017, 10, 16)})},
      {"special day with end equal to start", "Europe/Paris",
       day_event("a", "c", "2020-05-01", "2020-05-01"), days_of({ymd(2020, 5, 1)})},
      // A start date that cannot be read files the row under no day at all.
      {"special day without a readable start", "Europe/Paris", day_event("a", "c", "", "2020-05-02"), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreState s;
    s.time_zone = calendar_time::find_zone(c.zone);
    // An unknown zone name ends the whole test here, not just this case, because ASSERT returns
    // from the test body.
    ASSERT_NE(s.time_zone, nullptr);
    s.events->push_back(c.row);
    rebuild_day_index(s);
    EXPECT_EQ(filed_days(s, "a"), c.want);

    // The same row edited into a store lands on the same days.
    auto store = CalendarHandle::create();
    store.set_time_zone(c.zone);
    // A placeholder with the same id goes in first, so the next put is a replacement. Any day the
    // placeholder was filed under has to be dropped again, or filed_days would report it beside
    // the wanted days.
    store.put_event_row(timed_event("a", "c", 0, 0), RowKind::Staged);
    store.put_event_row(c.row, RowKind::Staged);
    // The temporary lock lives until the end of the full expression, so the index is read while
    // the store is still locked.
    EXPECT_EQ(filed_days(store.lock().state(), "a"), c.want);
  }
}

TEST(DayPlacement, ClonesUseLocalDatesOnlyWithBothDates) {
  EventRow clone = timed_event("a", "c", utc_ms(2020, 1, 10, 12), utc_ms(2020, 1, 10, 13));
  clone.columns[event_column::kind] = "recurrence_clone";
  clone.columns[event_column::first_date] = "2020-02-01";
  // One date is not enough: with the end date missing, the clone is still placed by its instants.
  EXPECT_FALSE(event_uses_local_dates(clone));
  clone.columns[event_column::end_date] = "2020-02-02";
  EXPECT_TRUE(event_uses_local_dates(clone));
  EventRow special = day_event("b", "c", "2020-05-01", "2020-05-01");
  // The kind is matched without regard to case or surrounding spaces.
  special.columns[event_column::kind] = " Special_Day ";
  EXPECT_TRUE(event_uses_local_dates(special));
  // The end date is exclusive, so equal dates cover no day here. The index is more lenient and
  // files such a row under its start day, as the placement table above expects.
  EXPECT_FALSE(event_covers_day(special, ymd(2020, 5, 1)));
}

// 23:00 UTC on 1 June is 01:00 on 2 June in Paris, so the timed row has to be refiled when the
// zone changes. The row with local dates keeps 1 June.
TEST(DayIndex, ZoneChangeMovesTimedEventsOnly) {
  auto store = CalendarHandle::create();
  store.set_time_zone("UTC");
  store.put_event_row(timed_event("t", "c", utc_ms(2021, 6, 1, 23), utc_ms(2021, 6, 1, 23, 30)), RowKind::Staged);
  store.put_event_row(day_event("d", "c", "2021-06-01", "2021-06-02"), RowKind::Staged);
  store.set_time_zone("Europe/Paris");
  auto locked = store.lock();
  EXPECT_EQ(filed_days(locked.state(), "t"), days_of({ymd(2021, 6, 2)}));
  EXPECT_EQ(filed_days(locked.state(), "d"), days_of({ymd(2021, 6, 1)}));
}

TEST(DayIndex, ChangesLeaveACopyTakenBeforeThemAsItWas) {
  auto store = CalendarHandle::create();
  store.set_time_zone("Europe/Paris");
  store.set_calendar_rows({calendar("c", "owner")});
  // 300 rows over 28 days put ten or eleven events on each day, so the edits below touch days that
  // other rows share.
  for (int i = 0; i < 300; ++i) {
    store.put_event_row(timed_event("e" + std::to_string(i), "c", utc_ms(2024, 1, 1 + i % 28, 9),
                                       utc_ms(2024, 1, 1 + i % 28, 10)), RowKind::Staged);
  }
  const StoreState before = store.lock().state();  // shares rows and tables with the store
  // Full copies of the rows and digests, taken as values, so that a write through storage shared
  // with the store would show up as a difference.
  const std::vector<StoredEvent> rows_before = before.event_rows().rows();
  const auto digests_before = before.tables->day_digest_list;

  // The edits go through different write paths: a staged move from 6 to 20 January, a confirmed
  // replacement, a new id, a projected batch and a window load. Each path has to detach from the
  // shared tables before it writes.
  store.put_event_row(timed_event("e5", "c", utc_ms(2024, 1, 20, 9), utc_ms(2024, 1, 20, 10), "Moved"),
                      RowKind::Staged);
  store.put_event_row(timed_event("e7", "c", utc_ms(2024, 1, 3, 9), utc_ms(2024, 1, 3, 11)), RowKind::Confirmed);
  store.put_event_row(timed_event("new", "c", utc_ms(2024, 1, 9, 9), utc_ms(2024, 1, 9, 10)), RowKind::Staged);
  const std::vector<std::string> ids{"c"};
  // The epoch is read right before each apply, after the earlier edits, so the call is made with
  // the current value and must be accepted.
  ASSERT_TRUE(store.apply_projected_rows(store.mutation_epoch(),
                                         {timed_event("e9", "c", utc_ms(2024, 1, 4, 9), utc_ms(2024, 1, 4, 10))}));
  ASSERT_TRUE(store.apply_event_window(store.mutation_epoch(), ymd(2024, 1, 10), ymd(2024, 1, 12), ids, {}));

  EXPECT_EQ(before.event_rows().rows(), rows_before);
  EXPECT_EQ(before.tables->day_digest_list, digests_before);
  // Rebuilding from the copied rows gives the copied digests, so rows and tables inside the copy
  // still belong together.
  EXPECT_EQ(build_day_tables(before.event_rows())->day_digest_list, digests_before);
  EXPECT_EQ(before.tables->event_index.size(), 300u);
  // Guards against an empty pass: the live store did change.
  EXPECT_NE(store.lock().state().tables->day_digest_list, digests_before);
}

// The row runs from 1970 to 2900, more than 339,000 days. The index keeps the first 3653 of them
// and cuts the far end, so one bad row cannot fill the tables.
TEST(DayIndex, FiledSpanIsBoundedForMalformedRows) {
  StoreState s;
  s.events->push_back(timed_event("huge", "c", 0, utc_ms(2900, 1, 1)));
  rebuild_day_index(s);
  const auto days = filed_days(s, "huge");
  // Has to be fatal, because front() on an empty vector is undefined.
  ASSERT_FALSE(days.empty());
  EXPECT_EQ(days.size(), 3653u);
  EXPECT_EQ(days.front(), calendar_time::day_number(ymd(1970, 1, 1)));
}

TEST(DayIndex, CancelledAndNamelessRowsAreNotIndexed) {
  StoreState s;
  EventRow cancelled = timed_event("x", "c", utc_ms(2020, 1, 1, 9), utc_ms(2020, 1, 1, 10));
  cancelled.columns[event_column::status] = "cancelled";
  EventRow capital = timed_event("y", "c", utc_ms(2020, 1, 1, 9), utc_ms(2020, 1, 1, 10));
  // Unlike the kind, the status is compared exactly: a leading space makes it a different status,
  // and the row stays indexed.
  capital.columns[event_column::status] = " cancelled";
  s.events->push_back(cancelled);
  s.events->push_back(capital);
  // A row without an id cannot be looked up, so it gets no entry under the empty key.
  s.events->push_back(timed_event("", "c", utc_ms(2020, 1, 1, 9), utc_ms(2020, 1, 1, 10)));
  rebuild_day_index(s);
  EXPECT_EQ(s.tables->event_index.count("x"), 0u);
  EXPECT_EQ(s.tables->event_index.count("y"), 1u);
  EXPECT_EQ(s.tables->event_index.count(""), 0u);
  EXPECT_EQ(s.tables->day_index.at(calendar_time::day_number(ymd(2020, 1, 1))), std::vector<std::string>{"y"});
}

TEST(DayIndex, DigestsIgnoreOrderAndRepeatsButSeeContent) {
  const EventRow a = timed_event("a", "c", utc_ms(2020, 1, 1, 9), utc_ms(2020, 1, 1, 10));
  const EventRow b = timed_event("b", "c", utc_ms(2020, 1, 1, 11), utc_ms(2020, 1, 1, 12));
  const EventRow c = timed_event("c", "c", utc_ms(2020, 1, 3, 9), utc_ms(2020, 1, 3, 10));
  // Builds the tables in a throwaway state. They are returned by value and stay usable after that
  // state is gone.
  auto digests = [](std::vector<EventRow> rows) {
    StoreState s;
    *s.events = stored_events(std::move(rows));
    rebuild_day_index(s);
    return s.tables;
  };
  const auto ab = digests({a, b, c});
  const auto ba = digests({c, b, a});
  EXPECT_EQ(ab->day_digests, ba->day_digests);
  EXPECT_EQ(ab->day_digest_list, ba->day_digest_list);
  // Days without events have no entry: 1 and 3 January are listed, 2 January is not. The list
  // ascends by day.
  ASSERT_EQ(ab->day_digest_list.size(), 2u);
  EXPECT_LT(ab->day_digest_list[0].first, ab->day_digest_list[1].first);

  EventRow renamed = b;
  renamed.columns[event_column::title] = "Other";
  const auto changed = digests({a, renamed, c});
  const DayNumber jan1 = calendar_time::day_number(ymd(2020, 1, 1)), jan3 = calendar_time::day_number(ymd(2020, 1, 3));
  EXPECT_NE(changed->day_digests.at(jan1), ab->day_digests.at(jan1));
  // A per-day digest depends on that day's rows, so renaming an event on 1 January leaves 3
  // January alone.
  EXPECT_EQ(changed->day_digests.at(jan3), ab->day_digests.at(jan3));
  // The running list carries the change to every later day.
  EXPECT_NE(changed->day_digest_list[1].second, ab->day_digest_list[1].second);

  // Two rows with one id: both are filed, the later row's digest counts.
  EventRow renamed_a = renamed;
  renamed_a.columns[event_column::id] = "a";
  const auto dup = digests({a, renamed_a});
  EXPECT_EQ(dup->day_index.at(jan1).size(), 2u);
  // The id resolves to slot 1, the second row, and the digest below agrees with that choice.
  EXPECT_EQ(dup->event_index.at("a"), 1u);
  const auto only_later = digests({renamed_a});
  EXPECT_EQ(dup->day_digests.at(jan1), only_later->day_digests.at(jan1));
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
