/*
 * Checks the per-day event counts kept for each calendar: how single edits adjust them, how
 * windows from the service are decoded, and how a service result is merged into the store. Most
 * tests start from writer_state, whose density entry agrees with its rows, then make one change
 * and look at the affected cells, the entry's token and the unsettled ids. A cell that cannot be
 * adjusted with certainty is marked stale and keeps its old count. A cleared token shows that the
 * entry no longer stands for what the service sent.
 */
#include "core/calendar_store/density_state.h"

#include <gtest/gtest.h>

#include "core/calendar_store/density_upkeep.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

const calendar_time::Date kStart = ymd(2024, 1, 1);

// Counts each day from the rows in the state, so the day index must be built first. The cells and
// the exclusive end both follow from the same number of days, which keeps their lengths in step.
DensityEntry fresh_entry(const StoreState& s, std::string id, std::string role, int days = 31) {
  DensityEntry e{id, "UTC", "d1:t", role, {}, kStart, *calendar_time::add_days(kStart, days), {}};
  for (int i = 0; i < days; ++i) e.days.push_back(day_density(s, id, *calendar_time::add_days(kStart, i), role));
  return e;
}

std::int64_t at(unsigned day, int hour) { return utc_ms(2024, 1, day, hour); }

/// A store with one writer calendar "w" whose density entry matches its rows.
StoreState writer_state(std::string role = "writer") {
  StoreState s;
  s.calendars = {calendar("w", role)};
  // Derived tables are rebuilt after the rows they come from, and the density entry comes last
  // because it counts through the day index.
  rebuild_calendar_index(s);
  s.events->push_back(timed_event("t", "w", at(10, 9), at(10, 10)));
  s.events->push_back(day_event("a", "w", "2024-01-12", "2024-01-13"));
  rebuild_day_index(s);
  s.density_entries["w"] = fresh_entry(s, "w", role);
  return s;
}

// Day of January 2024, from 1 to 31; the 10th is index 9. There is no bounds check on the day.
const DensityDay& cell(const StoreState& s, unsigned day) { return s.density_entries.at("w").days[day - 1]; }

TEST(DensityUpkeep, CountedMovesAdjustCells) {
  StoreState s = writer_state();
  // Copies of the row before and after the change. The function gets both and adjusts the cells
  // from them: the 10th goes from 1 to 0, the 11th from 0 to 1.
  const StoredEvent old_row = s.events->at(0);
  const StoredEvent moved = timed_event("t", "w", at(11, 9), at(11, 10));
  apply_event_change_to_density(s, &old_row, &moved, Settled::No);
  EXPECT_EQ(cell(s, 10).events, 0u);
  EXPECT_EQ(cell(s, 11).events, 1u);
  EXPECT_FALSE(cell(s, 10).stale || cell(s, 11).stale);
  // The counts are still right, but they no longer match what the token was issued for.
  EXPECT_EQ(s.density_entries.at("w").token, "");

  // Unsettled events cannot be counted: the days go stale, counts stay.
  StoreState u = writer_state();
  u.unsettled_event_ids.insert("t");
  apply_event_change_to_density(u, &old_row, &moved, Settled::No);
  EXPECT_TRUE(cell(u, 10).stale && cell(u, 11).stale);
  EXPECT_EQ(cell(u, 10).events, 1u);
}

TEST(DensityUpkeep, InsertionsCountOnlyWhenSettled) {
  // From 09:00 on the 20th to 10:00 on the 21st, so two days are affected and the 22nd is not. A
  // null old row means an insertion.
  const StoredEvent added = timed_event("n", "w", at(20, 9), at(21, 10));
  StoreState unsettled = writer_state();
  apply_event_change_to_density(unsettled, nullptr, &added, Settled::No);
  EXPECT_TRUE(cell(unsettled, 20).stale && cell(unsettled, 21).stale);
  EXPECT_FALSE(cell(unsettled, 22).stale);
  StoreState settled = writer_state();
  apply_event_change_to_density(settled, nullptr, &added, Settled::Yes);
  EXPECT_EQ(cell(settled, 20).events, 1u);
  EXPECT_FALSE(cell(settled, 20).stale);
}

TEST(DensityUpkeep, SeriesFreeBusyAndAllDayRules) {
  StoreState series = writer_state();
  StoredEvent master = series.events->at(0);
  master.edit_event([](Event& e) { e.repeat_rule = "FREQ=DAILY"; });
  const StoredEvent old_row = series.events->at(0);
  apply_event_change_to_density(series, &old_row, &master, Settled::No);
  // A repeating event can fall on any day, so the whole entry goes stale instead of the one day
  // the row is filed under.
  for (const auto& d : series.density_entries.at("w").days) EXPECT_TRUE(d.stale);

  // In a free/busy calendar the days go stale even for a settled change, where a writer calendar
  // would be counted.
  StoreState busy = writer_state("freebusy");
  const StoredEvent moved = timed_event("t", "w", at(11, 9), at(11, 10));
  apply_event_change_to_density(busy, &old_row, &moved, Settled::Yes);
  EXPECT_TRUE(cell(busy, 10).stale && cell(busy, 11).stale);

  // Removing the only all-day event of a day whose all-day count is unknown.
  StoreState all_day = writer_state();
  // Index 11 is 12 January. The fields are the all-day count, the event count, the all-day flag
  // and the stale mark. Once the event count falls to 0 the all-day count can be nothing but 0, so
  // it becomes known and the cell stays fresh.
  all_day.density_entries.at("w").days[11] = DensityDay{std::nullopt, 1, true, false};
  const StoredEvent holiday = all_day.events->at(1);
  apply_event_change_to_density(all_day, &holiday, nullptr, Settled::No);
  EXPECT_EQ(cell(all_day, 12), (DensityDay{0u, 0, false, false}));

  // Identical old and new rows are no change, so even the token survives.
  StoreState same = writer_state();
  apply_event_change_to_density(same, &old_row, &old_row, Settled::No);
  EXPECT_EQ(same.density_entries.at("w").token, "d1:t");
}

// An entry depends on the role and zone it was counted with. Once either differs from the store's,
// the entry is dropped, not converted.
TEST(DensityUpkeep, PruningFollowsZoneAndRole) {
  StoreState s = writer_state();
  prune_density_entries(s);
  EXPECT_EQ(s.density_entries.size(), 1u);
  s.calendars = {calendar("w", "reader")};
  prune_density_entries(s);
  EXPECT_TRUE(s.density_entries.empty());
  StoreState z = writer_state();
  z.time_zone = calendar_time::find_zone("Europe/Paris");
  prune_density_entries(z);
  EXPECT_TRUE(z.density_entries.empty());
}

TEST(DensityUpkeep, WindowRefreshRecountsOnlyItsOwnDays) {
  StoreState s = writer_state();
  s.density_entries.at("w").days[9].events = 5;   // January 10th, wrong
  s.density_entries.at("w").days[20].events = 5;  // January 21st, wrong
  s.unsettled_event_ids = {"t", "a"};
  const std::vector<std::string> ids{"w"};
  // This window lies a year before the entry, so neither cells nor token may move.
  refresh_density_for_window(s, ymd(2023, 1, 1), ymd(2023, 2, 1), ids);
  EXPECT_EQ(s.density_entries.at("w").token, "d1:t") << "a window outside the entry changes nothing";
  // The end is exclusive: 5 to 10 January are recounted, which repairs the 10th and leaves the
  // wrong 21st. Event "t" on the 10th settles, "a" on the 12th does not.
  refresh_density_for_window(s, ymd(2024, 1, 5), ymd(2024, 1, 11), ids);
  EXPECT_EQ(cell(s, 10).events, 1u);
  EXPECT_EQ(cell(s, 21).events, 5u);
  EXPECT_EQ(s.density_entries.at("w").token, "");
  EXPECT_EQ(s.unsettled_event_ids, (std::unordered_set<std::string>{"a"})) << "only events inside settle";
}

TEST(DensityDays, ReaderPrivacyAndRoleSpelling) {
  StoreState s;
  EventRow day = day_event("p", "w", "2024-01-05", "2024-01-06");
  day.columns[event_column::visibility] = "private";
  s.events->push_back(day);
  s.events->push_back(day);  // same id twice: counted once
  EventRow cancelled = day_event("x", "w", "2024-01-05", "2024-01-06");
  cancelled.columns[event_column::status] = "cancelled";
  s.events->push_back(cancelled);
  s.events->push_back(day_event("o", "other", "2024-01-05", "2024-01-06"));
  EventRow timed_all_day = timed_event("t", "w", at(5, 9), at(5, 10));
  // The column alone does not make a timed row an all-day one: it adds to the event count but not
  // to the all-day count.
  timed_all_day.columns[event_column::all_day] = "1";
  s.events->push_back(timed_all_day);
  rebuild_day_index(s);
  // Two events are counted, p and t. For a reader the private all-day row still counts as an event
  // but not as all-day.
  EXPECT_EQ(day_density(s, "w", ymd(2024, 1, 5), "reader"), (DensityDay{0u, 2, false, false}));
  EXPECT_EQ(day_density(s, "w", ymd(2024, 1, 5), "owner"), (DensityDay{1u, 2, true, false}));
  // The role is compared exactly, so "Reader" gets the same numbers as the owner.
  EXPECT_EQ(day_density(s, "w", ymd(2024, 1, 5), "Reader"), (DensityDay{1u, 2, true, false}));
}

TEST(DensityWindows, ExpansionChecksSpanRunsAndRole) {
  // 1096 days is the longest span accepted; one day more is refused.
  DensityWindow w{"c", "UTC", "d1:x", "owner", {}, kStart, *calendar_time::add_days(kStart, 1096)};
  EXPECT_TRUE(expand_density_window(w));
  w.end = *calendar_time::add_days(kStart, 1097);
  EXPECT_FALSE(expand_density_window(w));
  w.end = *calendar_time::add_days(kStart, 10);
  // A run holds the event count, the offset from the window's start, the length in days and the
  // all-day flag. {1, 3, 2, 1} puts one event on offsets 3 and 4. The flag says that there are
  // all-day events but not how many, so that count stays unknown; without the flag it is 0. Days
  // outside the runs are empty.
  w.runs = {{2, 0, 3, 0}, {1, 3, 2, 1}};
  auto days = expand_density_window(w);
  ASSERT_TRUE(days);
  EXPECT_EQ((*days)[0], (DensityDay{0u, 2, false, false}));
  EXPECT_EQ((*days)[4], (DensityDay{std::nullopt, 1, true, false}));
  EXPECT_EQ((*days)[5], (DensityDay{0u, 0, false, false}));
  // The first run fills offsets 0 to 2 and the second begins at 2, so the whole window is refused.
  w.runs = {{2, 0, 3, 0}, {1, 2, 2, 0}};
  EXPECT_FALSE(expand_density_window(w)) << "overlapping runs";
  // The runs are made valid again, so the role is the one reason left to refuse the window; the
  // role is restored below for the same reason.
  w.runs = {{2, 0, 3, 0}};
  w.role = "freebusy";
  EXPECT_FALSE(expand_density_window(w));
  w.role = "owner";
  w.zone_name = "Mars/Olympus";
  EXPECT_FALSE(expand_density_window(w));
}

TEST(DensityWindows, SelectorsFingerprintCoverageAndStaleRuns) {
  auto store = CalendarHandle::create();
  const calendar_time::Date end = ymd(2027, 1, 1);
  // A row with too few columns, which has to be skipped in both the selectors and the fingerprint.
  CalendarRow short_row(15, "");
  short_row[0] = "short";
  std::vector<CalendarRow> rows{calendar("a", "owner"), calendar("b", "reader"), short_row};
  {
    auto locked = store.lock();
    DensityEntry a{"a", "UTC", "d1:a", "owner", {}, kStart, end, {}};
    // The cell count must match the span: 2024 has 366 days and the next two years 365 each, 1096
    // in total.
    a.days.resize(1096);
    DensityEntry b = a;
    b.calendar_id = "b";
    b.role = "reader";
    b.token = "d1:b";
    b.days[3].stale = b.days[4].stale = b.days[10].stale = b.days[1095].stale = true;
    locked.state().density_entries = {{"a", a}, {"b", b}};
  }
  std::string fingerprint = density_fingerprint_start(kStart, end, "UTC");
  // Appends the id and role of each usable calendar to the fingerprint passed in. An entry with
  // stale days gets an empty token, so b's "d1:b" is not offered.
  const auto selectors = density_selectors(store, rows, fingerprint, "UTC", kStart, end);
  EXPECT_EQ(fingerprint, "2024-01-01|2027-01-01|UTC|a:owner|b:reader");
  EXPECT_EQ(selectors, (std::vector<DensitySelector>{{"a", "d1:a"}, {"b", ""}}));
  EXPECT_TRUE(density_covers_window(store, selectors, "UTC", kStart, end));
  EXPECT_FALSE(density_covers_window(store, selectors, "Europe/Paris", kStart, end));
  // With no selectors there is nothing left uncovered, whatever the zone.
  EXPECT_TRUE(density_covers_window(store, {}, "Europe/Paris", kStart, end));
  // Neighbouring stale days join into one span with an exclusive end: indexes 3 and 4 become 4 to
  // 6 January. A run that reaches the last cell is closed at the entry's end.
  EXPECT_EQ(density_stale_runs(store),
            (std::vector<DensityRunSpan>{{"b", ymd(2024, 1, 4), ymd(2024, 1, 6)},
                                         {"b", ymd(2024, 1, 11), ymd(2024, 1, 12)},
                                         {"b", ymd(2026, 12, 31), end}}));
}

class ApplyDensity : public ::testing::Test {
 protected:
  void SetUp() override {
    s = writer_state();
    // Two windows for "w" that meet between the 10th and the 11th, one without a calendar id and
    // one for another calendar. The last day of a loaded window is inclusive, unlike the end of a
    // density window.
    s.loaded_windows = {{"w", "tok", "current", {}, calendar_time::day_number(ymd(2024, 1, 1)), calendar_time::day_number(ymd(2024, 1, 10))},
                        {"w", "tok", "current", {}, calendar_time::day_number(ymd(2024, 1, 11)), calendar_time::day_number(ymd(2024, 1, 31))},
                        {"", "tok", "current", {}, calendar_time::day_number(ymd(2024, 1, 1)), calendar_time::day_number(ymd(2024, 1, 31))},
                        {"z", "tok", "current", {}, calendar_time::day_number(ymd(2024, 1, 1)), calendar_time::day_number(ymd(2024, 1, 31))}};
    s.free_busy_intervals = {{"w", 1, 2}};
  }
  DensityWindow same_as_store() const {
    // Runs matching the store's rows: one event on the 10th, an all-day on the 12th.
    return DensityWindow{"w", "UTC", "d1:t", "writer", {{1, 9, 1, 0}, {1, 11, 1, 1}}, kStart,
                         *calendar_time::add_days(kStart, 31)};
  }
  StoreState s;
};

// Losing access removes the calendar with its rows, busy blocks, counts and index entries. Its
// loaded windows go too, along with the one without a calendar id; the window of "z" stays.
TEST_F(ApplyDensity, ForbiddenCalendarLeavesTheStore) {
  const auto rev = s.revision;
  apply_density_result(s, {}, {"w"});
  EXPECT_TRUE(s.calendars.empty());
  EXPECT_TRUE(s.events->empty());
  EXPECT_TRUE(s.free_busy_intervals.empty());
  EXPECT_TRUE(s.density_entries.empty());
  ASSERT_EQ(s.loaded_windows.size(), 1u);
  EXPECT_EQ(s.loaded_windows[0].calendar_id, "z");
  EXPECT_TRUE(s.reload_requested);
  EXPECT_EQ(s.revision, rev + 1);
  EXPECT_TRUE(s.tables->event_index.empty());
}

TEST_F(ApplyDensity, MatchingReloadFindsNothingToRedo) {
  const auto rev = s.revision;
  apply_density_result(s, {same_as_store()}, {});
  EXPECT_TRUE(s.unsettled_event_ids.empty());
  EXPECT_EQ(s.loaded_windows.size(), 4u);
  EXPECT_FALSE(s.reload_requested);
  // The revision moves even though nothing has to be loaded again.
  EXPECT_EQ(s.revision, rev + 1);
}

// Just the day that differs is affected: "t" on the 10th becomes unsettled, "a" on the 12th does
// not. Loaded windows touching the 10th are dropped, so that they load again, while the one from
// the 11th stays. The cell takes the service's count at once, before the missing event arrives.
TEST_F(ApplyDensity, OneDifferingDayUnsettlesItsEventsAndWindows) {
  DensityWindow w = same_as_store();
  w.runs = {{2, 9, 1, 0}, {1, 11, 1, 1}};  // the service sees two events on the 10th
  apply_density_result(s, {w}, {});
  EXPECT_EQ(s.unsettled_event_ids, (std::unordered_set<std::string>{"t"}));
  ASSERT_EQ(s.loaded_windows.size(), 2u);
  EXPECT_EQ(s.loaded_windows[0].first_day, calendar_time::day_number(ymd(2024, 1, 11)));
  EXPECT_EQ(s.loaded_windows[1].calendar_id, "z");
  EXPECT_TRUE(s.reload_requested);
  EXPECT_EQ(s.density_entries.at("w").days[9].events, 2u);
}

TEST_F(ApplyDensity, FirstDensityUnsettlesEverythingAndInvalidWindowsChangeNothing) {
  s.density_entries.clear();
  DensityWindow bad = same_as_store();
  // Offset 40 lies beyond the 31 days. One bad window refuses the whole result, including the
  // valid window and the forbidden list beside it.
  bad.runs = {{1, 40, 1, 0}};
  const auto rev = s.revision;
  apply_density_result(s, {same_as_store(), bad}, {"w"});
  EXPECT_EQ(s.revision, rev);
  EXPECT_EQ(s.calendars.size(), 1u);
  // Without an earlier entry there is nothing to compare with, so both events become unsettled and
  // the windows that cover "w" are dropped.
  apply_density_result(s, {same_as_store()}, {});
  EXPECT_EQ(s.unsettled_event_ids.size(), 2u);
  EXPECT_EQ(s.loaded_windows.size(), 1u);
  EXPECT_EQ(s.density_entries.at("w").token, "d1:t");
}

TEST_F(ApplyDensity, StaleRunWindowMergesIntoTheEntry) {
  s.density_entries.at("w").days[9].stale = true;
  s.density_entries.at("w").token = "";
  // A one-day answer for a stale day. It replaces that cell and leaves the entry's span alone. The
  // token d1:r stands for this one day, so the full entry does not take it over.
  DensityWindow run{"w", "UTC", "d1:r", "writer", {{1, 0, 1, 0}}, ymd(2024, 1, 10), ymd(2024, 1, 11)};
  apply_density_result(s, {run}, {});
  const DensityEntry& e = s.density_entries.at("w");
  EXPECT_EQ(e.start, kStart);
  EXPECT_EQ(e.days.size(), 31u);
  EXPECT_EQ(e.token, "");
  EXPECT_EQ(e.days[9], (DensityDay{0u, 1, false, false}));
  // The new count equals the old one, but the old cell was stale and proves nothing, so its event
  // is unsettled anyway.
  EXPECT_EQ(s.unsettled_event_ids, (std::unordered_set<std::string>{"t"}));
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
