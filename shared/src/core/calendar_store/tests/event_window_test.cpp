/*
 * Drives one store handle through window loads, projected rows and free/busy answers, then checks
 * which rows, day counts and revisions result. A window load passes the mutation epoch it started
 * from, a day range, the calendars it speaks for and the full set of rows for them; stored rows of
 * those calendars that touch the range and are not in the set disappear. The fixture seeds rows on
 * both sides of these limits. Density entries are planted directly in the locked state, and each
 * such lock is released before the handle is called again.
 */
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/mutation_token.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

// "other" is left out on purpose, so its rows must survive a load even when they fall inside the
// window.
const std::vector<std::string> kWindowCalendars{"c"};
// The range is half-open: rows on April 1st belong to the next window, which starts at kEnd.
const calendar_time::Date kFirst = ymd(2024, 3, 1);
const calendar_time::Date kEnd = ymd(2024, 4, 1);

std::int64_t at(unsigned month, unsigned day, int hour) { return utc_ms(2024, month, day, hour); }

// Builds a density entry with zero counts for `days` days from `start`; `end` is exclusive. The
// token is non-empty so that a test can tell when the store has cleared it. `start + days` must be
// a valid date because the result of add_days is dereferenced unchecked.
DensityEntry entry_for(std::string calendar, calendar_time::Date start, int days, std::string role = "writer") {
  DensityEntry e;
  e.calendar_id = calendar;
  e.zone_name = "UTC";
  e.token = "d1:abc";
  e.role = std::move(role);
  e.start = start;
  e.end = *calendar_time::add_days(start, days);
  e.days.assign(static_cast<std::size_t>(days), DensityDay{.all_day_events = 0u});
  return e;
}

// Seeds four rows that each probe one limit: "before" ends ahead of the window, "inside" lies in
// it, "straddle" starts in February and ends on March 2nd, and "foreign" has the same hours as
// "inside" but another calendar.
class EventWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_calendar_rows({calendar("c", "writer"), calendar("other", "writer")});
    store.put_event_row(timed_event("before", "c", at(2, 20, 9), at(2, 20, 10)), RowKind::Staged);
    store.put_event_row(timed_event("inside", "c", at(3, 5, 9), at(3, 5, 10)), RowKind::Staged);
    // Reaches from February into the window.
    store.put_event_row(timed_event("straddle", "c", at(2, 28, 9), at(3, 2, 10)), RowKind::Staged);
    store.put_event_row(timed_event("foreign", "other", at(3, 5, 9), at(3, 5, 10)), RowKind::Staged);
  }
  // Reads the epoch at the moment of the call, so a load through this helper is never refused for
  // an old epoch unless something changes during the call itself.
  bool apply(std::vector<EventRow> rows, std::vector<std::string> ids = kWindowCalendars) {
    return store.apply_event_window(store.mutation_epoch(), kFirst, kEnd, ids, std::move(rows));
  }

  CalendarHandle store = CalendarHandle::create();
};

TEST_F(EventWindow, ReplacesTheWindowAndKeepsWhatLiesOutside) {
  ASSERT_TRUE(apply({timed_event("new", "c", at(3, 9, 9), at(3, 9, 10))}));
  EXPECT_TRUE(store.event_row("before"));
  EXPECT_FALSE(store.event_row("inside"));
  EXPECT_FALSE(store.event_row("straddle"));
  EXPECT_TRUE(store.event_row("foreign"));
  EXPECT_TRUE(store.event_row("new"));
  EXPECT_EQ(store.event_row("new")->columns.size(), 32u);
}

TEST_F(EventWindow, IdenticalReloadLeavesTheRevision) {
  // These rows equal the seeded ones. The revision is still taken only after the first load, so
  // the test compares two loads and not a load with the staged seed.
  const std::vector<EventRow> rows{timed_event("inside", "c", at(3, 5, 9), at(3, 5, 10)),
                                   timed_event("straddle", "c", at(2, 28, 9), at(3, 2, 10))};
  ASSERT_TRUE(apply(rows));
  const auto rev = store.revision();
  ASSERT_TRUE(apply(rows));
  EXPECT_EQ(store.revision(), rev);
  // Blank ids name no calendar, so the call succeeds and the empty row list deletes nothing.
  EXPECT_TRUE(apply({}, {" ", ""}));
  EXPECT_EQ(store.revision(), rev);
}

// A cancelled row is hidden from event_row but has to stay stored. If it were dropped, each reload
// would see it as new and raise the revision, waking readers for nothing.
TEST_F(EventWindow, IdenticalReloadsWithACancelledOccurrenceLeaveTheRevision) {
  EventRow cancelled = timed_event("skipped", "c", at(3, 12, 9), at(3, 12, 10));
  cancelled.columns[event_column::status] = "cancelled";
  const std::vector<EventRow> rows{timed_event("inside", "c", at(3, 5, 9), at(3, 5, 10)), cancelled};
  // The temporary lock lives until the end of this statement, so the loads below do not run with
  // it held.
  store.lock().state().density_entries["c"] = entry_for("c", kFirst, 31);
  ASSERT_TRUE(apply(rows));
  const auto rev = store.revision();
  for (int reload = 0; reload < 10; ++reload) ASSERT_TRUE(apply(rows));
  EXPECT_EQ(store.revision(), rev);
  EXPECT_FALSE(store.event_row("skipped"));
  // The cancelled row is still held: a changed copy of it is a change.
  cancelled.columns[event_column::title] = "Moved";
  ASSERT_TRUE(apply({rows[0], cancelled}));
  EXPECT_EQ(store.revision(), rev + 1);
}

TEST_F(EventWindow, ProjectedRowsLandInOneCommit) {
  const auto rev = store.revision();
  std::vector<EventRow> rows;
  for (int i = 0; i < 5; ++i) rows.push_back(timed_event("p" + std::to_string(i), "c", at(3, 10 + i, 9), at(3, 10 + i, 10)));
  // "inside" already exists, so this one is an update; it moves to March 6th and therefore stays
  // out of the day query below.
  rows.push_back(timed_event("inside", "c", at(3, 6, 9), at(3, 6, 10), "Moved"));
  ASSERT_TRUE(store.apply_projected_rows(store.mutation_epoch(), rows));
  EXPECT_EQ(store.revision(), rev + 1);
  EXPECT_EQ(store.event_row("inside")->columns[event_column::title], "Moved");
  // Both query bounds are inclusive: p0 to p4 sit on March 10th to 14th, and all five are
  // returned.
  EXPECT_EQ(store.query_event_rows_by_day_key_range(ymd(2024, 3, 10), ymd(2024, 3, 14)).size(), 5u);
  {
    auto token = store.begin_mutation();
    EXPECT_FALSE(store.apply_projected_rows(store.mutation_epoch(), rows));
  }
  // The token's scope has closed, so nothing is pending; the outdated epoch alone causes this
  // refusal.
  EXPECT_FALSE(store.apply_projected_rows(store.mutation_epoch() - 1, rows));
}

TEST_F(EventWindow, RepeatedReloadsDoNotPileUpEmptySlots) {
  std::vector<EventRow> april;
  for (int i = 0; i < 200; ++i) april.push_back(timed_event("apr" + std::to_string(i), "c", at(4, 1 + i % 28, 9), at(4, 1 + i % 28, 10)));
  ASSERT_TRUE(store.apply_event_window(store.mutation_epoch(), ymd(2024, 4, 1), ymd(2024, 5, 1), kWindowCalendars, april));
  for (int reload = 0; reload < 120; ++reload) {
    std::vector<EventRow> rows;
    for (int i = 0; i < 50; ++i) {
      // The title differs in each round, so no reload is identical to the one before and all 50
      // rows really are replaced every time.
      rows.push_back(timed_event("m" + std::to_string(i), "c", at(3, 1 + i % 28, 9), at(3, 1 + i % 28, 10),
                                 "take " + std::to_string(reload)));
    }
    ASSERT_TRUE(apply(std::move(rows)));
  }
  auto locked = store.lock();
  const StoreState& s = locked.state();
  EXPECT_EQ(s.event_rows().size(), 252u);  // April, March's 50, "before" and "foreign"
  EXPECT_LT(s.event_rows().slot_count(), 252u + 120u * 50u);
  // The id index must lead to the slot that holds the row now, after all the replacing. Rounds run
  // from 0 to 119, hence "take 119".
  const std::size_t* slot = s.tables->event_index.find("m7");
  ASSERT_TRUE(slot);
  EXPECT_EQ(s.event_rows().at(*slot).event().title, "take 119");
}

TEST_F(EventWindow, ARowLongerThanItsFilingIsStillReplaced) {
  // Filed under its first ten years only, it still runs through March 2024.
  store.put_event_row(timed_event("decades", "c", utc_ms(2000, 1, 1), utc_ms(2030, 1, 1)), RowKind::Staged);
  // The day index cannot lead to this row from March 2024, so the load has to find long rows by
  // another way than looking up the window's days.
  ASSERT_TRUE(apply({}));
  EXPECT_FALSE(store.event_row("decades"));
  EXPECT_TRUE(store.event_row("before"));
}

TEST_F(EventWindow, NewRowTakesOverAnIdFromAnotherCalendar) {
  {
    auto locked = store.lock();
    DensityEntry other = entry_for("other", ymd(2024, 3, 1), 31);
    // Index 4 is March 5th, since index 0 is March 1st. The count is set by hand because the row
    // was stored before this entry existed.
    other.days[4].events = 1;  // the foreign row on March 5th
    locked.state().density_entries["other"] = other;
  }
  ASSERT_TRUE(apply({timed_event("foreign", "c", at(3, 6, 9), at(3, 6, 10))}));
  EXPECT_EQ(store.event_row("foreign")->columns[event_column::calendar_id], "c");
  // The calendar that lost the row must not keep counting it.
  auto locked = store.lock();
  const DensityDay& day = locked.state().density_entries.at("other").days[4];
  EXPECT_EQ(day.events, 0u);
  // March 5th is counted again at once, from 1 down to 0, and not merely flagged for a later load.
  EXPECT_FALSE(day.stale);
}

TEST_F(EventWindow, VanishedRowMarksItsDaysOutsideTheWindowStale) {
  {
    auto locked = store.lock();
    // Sixty days from February 1st are 29 in February and 31 in March, so the entry reaches from
    // before the window to its very end.
    locked.state().density_entries["c"] = entry_for("c", ymd(2024, 2, 1), 60);
  }
  ASSERT_TRUE(apply({}));
  auto locked = store.lock();
  const DensityEntry& e = locked.state().density_entries.at("c");
  // Turns a date into an offset from the entry's start: February 28th gives 27, March 2nd gives
  // 30.
  const auto idx = [&](calendar_time::Date d) { return static_cast<std::size_t>(calendar_time::day_number(d) - calendar_time::day_number(e.start)); };
  // "straddle" covered February 28th and 29th. The load brings no data for these days, so their
  // counts can no longer be relied on and the entry's token is cleared too.
  EXPECT_TRUE(e.days[idx(ymd(2024, 2, 28))].stale);
  EXPECT_TRUE(e.days[idx(ymd(2024, 2, 29))].stale);
  EXPECT_FALSE(e.days[idx(ymd(2024, 2, 20))].stale) << "the row before the window stays";
  EXPECT_FALSE(e.days[idx(ymd(2024, 3, 2))].stale) << "days inside are recounted";
  EXPECT_EQ(e.token, "");
}

TEST_F(EventWindow, RefusedWhileAMutationIsPendingAndAfterItFinished) {
  const auto epoch = store.mutation_epoch();
  // Held in an optional so that the mutation can be ended in mid-test. The first refusal comes
  // from the pending token although the epoch is current; the second comes from the old epoch
  // although nothing is pending.
  std::optional<MutationToken> token = store.begin_mutation();
  EXPECT_FALSE(store.apply_event_window(store.mutation_epoch(), kFirst, kEnd, kWindowCalendars, {}));
  token.reset();
  EXPECT_FALSE(store.apply_event_window(epoch, kFirst, kEnd, kWindowCalendars, {}));
  EXPECT_TRUE(store.event_row("inside"));
}

TEST_F(EventWindow, ConcurrentChangesAreKeptAndTheWindowRebuilt) {
  std::atomic<bool> stop{false};
  std::atomic<int> written{0};
  std::thread writer([&] {
    while (!stop.load()) {
      // The counter goes up before the row is written, so a reading of 8 means at least seven
      // finished writes. That covers ui-0 to ui-3, which the last check relies on.
      const int n = written.fetch_add(1);
      store.put_event_row(timed_event("ui-" + std::to_string(n % 4), "other", at(3, 7, 9), at(3, 7, 10)),
                          RowKind::Staged);
      std::this_thread::yield();
    }
  });
  while (written.load() < 8) std::this_thread::yield();
  // Under constant interference the load either commits on a fresh copy or
  // gives up after its bounded retries; it never loses the writer's rows.
  for (int i = 0; i < 10; ++i) {
    const std::string id = "new-" + std::to_string(i);
    // A refused load is allowed here, so the result is not asserted. The row is checked at once
    // because the next successful load replaces it.
    if (apply({timed_event(id, "c", at(3, 9, 9), at(3, 9, 10))})) {
      EXPECT_TRUE(store.event_row(id)) << id;
    }
  }
  stop = true;
  // The thread must be joined before its object is destroyed, or the program terminates. The loop
  // above uses EXPECT, which does not return early and skip this line.
  writer.join();
  for (int n = 0; n < 4; ++n) EXPECT_TRUE(store.event_row("ui-" + std::to_string(n)));
}

TEST(FreeBusy, AnswerReplacesIntervalsAndRecountsBusyDays) {
  auto store = CalendarHandle::create();
  store.set_calendar_rows({calendar("fb", "freebusy")});
  {
    auto locked = store.lock();
    locked.state().density_entries["fb"] = entry_for("fb", ymd(2024, 3, 1), 10, "freebusy");
  }
  const std::vector<std::string> ids{"fb"};
  // Only the first interval is kept: the second has no length and the third belongs to a calendar
  // that was not asked for.
  store.apply_free_busy(ymd(2024, 3, 1), ymd(2024, 3, 11), ids,
                        {{"fb", at(3, 2, 22), at(3, 3, 0)}, {"fb", at(3, 5, 9), at(3, 5, 9)},
                         {"elsewhere", at(3, 6, 9), at(3, 6, 10)}});
  const auto rev = store.revision();
  {
    auto locked = store.lock();
    EXPECT_EQ(locked.state().free_busy_intervals.size(), 1u);
    const auto& days = locked.state().density_entries.at("fb").days;
    EXPECT_EQ(days[1].events, 1u) << "22:00 to midnight marks only its first day";
    EXPECT_EQ(days[2].events, 0u);
    EXPECT_EQ(locked.state().density_entries.at("fb").token, "");
  }
  // Repeats just the interval that was kept. The stored set stays equal, so the revision must not
  // move.
  store.apply_free_busy(ymd(2024, 3, 1), ymd(2024, 3, 11), ids, {{"fb", at(3, 2, 22), at(3, 3, 0)}});
  EXPECT_EQ(store.revision(), rev);

  const auto rows = store.query_event_rows_by_day_key_range(ymd(2024, 3, 2), ymd(2024, 3, 3));
  // The interval ends exactly at midnight, so March 3rd gets no row. The one row is made from the
  // interval and has no event id behind it.
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "22:00 Busy");
  EXPECT_FALSE(rows[0].event_id);
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
