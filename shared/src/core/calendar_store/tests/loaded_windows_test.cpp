/*
 * Checks how the store remembers which days are loaded, how a bootstrap replaces a range, and how
 * mutation tokens keep a bootstrap from overwriting newer edits. Injected clocks drive the timing:
 * one steps on every reading so that log lines have exact durations, the other runs a callback in
 * the middle of a bootstrap to create a race on a single thread. Mutations move the epoch, and a
 * bootstrap that finds it changed is dropped whole; other changes made meanwhile are kept while
 * the bootstrap still lands.
 */
#include <functional>

#include <gtest/gtest.h>

#include "base/log.h"
#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/mutation_token.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;
using std::chrono::nanoseconds;
using std::chrono::seconds;

/// A clock whose monotonic reading moves 1 ms on every look, so every timed
/// store operation is "slow" and writes its log line.
class SteppingClock : public calendar_time::CalendarClock {
 public:
  UtcTime utc_now() const override { return utc; }
  UtcTime utc{};
  std::chrono::steady_clock::time_point monotonic_now() const override {
    // Moves before returning, so two neighbouring readings differ by exactly one step, and a span
    // with n readings after its first lasts n steps.
    m_now += step;
    return m_now;
  }
  // Tests raise this to push an operation over its logging threshold without any real waiting.
  std::chrono::milliseconds step{1};

 private:
  mutable std::chrono::steady_clock::time_point m_now{};
};

/// Runs `during` on one chosen monotonic reading: the bootstrap reads the
/// clock between its copy and its swap, outside the lock.
class InterleavingClock : public calendar_time::CalendarClock {
 public:
  std::chrono::steady_clock::time_point monotonic_now() const override {
    // Readings are counted from construction, so a timed call made during set-up would shift the
    // moment at which the callback runs. It runs once: readings made by the callback itself count
    // on from 4 and cannot start it again.
    if (++m_reads == 3 && during) during();
    return std::chrono::steady_clock::time_point{} + std::chrono::milliseconds(m_reads);
  }
  std::function<void()> during;

 private:
  mutable int m_reads = 0;
};

// Collects the store's log messages while it is alive. The sink keeps a pointer to this object, so
// the object must stay in place until the destructor installs an empty sink.
class LogCapture {
 public:
  LogCapture() {
    qim::log::set_max_level(qim::log::Level::Info);
    qim::log::set_sink([this](const qim::log::Record& r) {
      // Messages of other targets are dropped, so exact line counts depend on the store alone.
      if (r.target == "qim_app_shared::core::calendar_store") lines.emplace_back(r.message);
    });
  }
  ~LogCapture() { qim::log::set_sink({}); }
  std::vector<std::string> lines;
};

// A fixed load time; the age checks work only with offsets from it.
const UtcTime kNoon = UtcTime{} + seconds(1'700'000'000);

// Both day numbers are inclusive, unlike the end dates taken by the store's methods: days 10 to 20
// cover a request that ends at 21.
LoadedWindow window(std::string id, DayNumber first, DayNumber last, std::string token = "t",
                    std::string status = "current", UtcTime at = kNoon) {
  return LoadedWindow{std::move(id), std::move(token), std::move(status), at, first, last};
}

// Dereferences the conversion unchecked, so `n` must be a day number that has a date.
calendar_time::Date day(DayNumber n) { return *calendar_time::date_from_day_number(n); }

TEST(LoadedWindows, CoverageJoinsTouchingWindowsOnly) {
  const DayNumber base = calendar_time::day_number(ymd(2024, 1, 1));
  struct Case {
    const char* name;
    std::vector<LoadedWindow> windows;
    bool want;
  };
  // Each case asks for days 10 to 20. Windows 10–12 and 13–20 join because 13 follows 12 directly;
  // starting at 14 leaves day 13 uncovered. The status is compared without regard to case or outer
  // blanks, a blank token disqualifies a window, and a window without a calendar id does not vouch
  // for a named calendar.
  const Case cases[] = {
      {"touching", {window("c", base + 10, base + 12), window("c", base + 13, base + 20)}, true},
      {"gap", {window("c", base + 10, base + 12), window("c", base + 14, base + 20)}, false},
      {"upper-case current with a blank", {window("c", base + 10, base + 20, "t", "CURRENT ")}, true},
      {"other status", {window("c", base + 10, base + 20, "t", "stale")}, false},
      {"blank token", {window("c", base + 10, base + 20, "  ")}, false},
      {"window of every calendar", {window("", base + 10, base + 20)}, false},
  };
  const std::vector<std::string> ids{"c"};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = CalendarHandle::create();
    // Written straight into the state so that odd statuses and tokens reach the coverage check
    // exactly as given.
    store.lock().state().loaded_windows = c.windows;
    EXPECT_EQ(store.windows_cover(ids, day(base + 10), day(base + 21)), c.want);
  }
}

TEST(LoadedWindows, RecentCoverageRejectsWindowsPastTheMaximumAge) {
  auto store = CalendarHandle::create();
  const DayNumber first = calendar_time::day_number(ymd(2024, 3, 1));
  store.lock().state().loaded_windows = {window("c", first, first + 30)};
  const std::vector<std::string> ids{"c"};
  const auto max_age = seconds(600);
  // The age limit is inclusive: 600 seconds still count, one nanosecond more does not.
  EXPECT_TRUE(store.windows_cover_recent(ids, day(first), day(first + 31), max_age, kNoon + seconds(600)));
  EXPECT_FALSE(store.windows_cover_recent(ids, day(first), day(first + 31), max_age,
                                          kNoon + seconds(600) + nanoseconds(1)));
  // A window from the future has a negative age and counts.
  EXPECT_TRUE(store.windows_cover_recent(ids, day(first), day(first + 31), max_age, kNoon - seconds(5)));
  // With no calendars asked for there is nothing left uncovered, so the answer is true.
  EXPECT_TRUE(store.windows_cover_recent({}, day(first), day(first + 31), max_age, kNoon));
  EXPECT_FALSE(CalendarHandle::create().windows_cover_recent(ids, day(first), day(first + 1), max_age, kNoon));
}

TEST(LoadedWindows, AStaleCalendarNoLongerCoversItsDaysAndTheOthersStill) {
  auto store = CalendarHandle::create();
  const DayNumber first = calendar_time::day_number(ymd(2024, 3, 1));
  store.lock().state().loaded_windows = {window("c", first, first + 30), window("d", first, first + 30)};
  const std::vector<std::string> c{"c"}, d{"d"};
  const auto max_age = seconds(600);
  const auto revision = store.lock().state().revision;
  // A blank id and a calendar without windows change nothing, so neither may raise the revision.
  store.mark_calendar_stale(" ");
  store.mark_calendar_stale("e");
  EXPECT_EQ(store.lock().state().revision, revision);
  store.mark_calendar_stale("c");
  EXPECT_GT(store.lock().state().revision, revision);
  EXPECT_FALSE(store.windows_cover_recent(c, day(first), day(first + 31), max_age, kNoon));
  // Staleness also defeats the check without an age limit, so it is not a matter of the load time
  // alone.
  EXPECT_FALSE(store.windows_cover(c, day(first), day(first + 31)));
  EXPECT_TRUE(store.windows_cover_recent(d, day(first), day(first + 31), max_age, kNoon));
  // Loaded again, the calendar covers its days once more.
  store.record_loaded_window("c", "tok-2", kNoon, day(first), day(first + 31));
  EXPECT_TRUE(store.windows_cover_recent(c, day(first), day(first + 31), max_age, kNoon));
}

TEST(LoadedWindows, NormalisingKeepsTheNewestWindowPerKey) {
  // Three windows share calendar "b" and the same days. The newest load time is in the middle of
  // them, so neither keeping the first nor keeping the last would pass. The result is also ordered
  // by calendar id, which puts "a" in front.
  std::vector<LoadedWindow> ws{window("b", 1, 2, "old", "", kNoon), window("a", 5, 6),
                               window("b", 1, 2, "new", "", kNoon + seconds(1)),
                               window("b", 1, 2, "older", "", kNoon - seconds(1))};
  normalise_loaded_windows(ws);
  ASSERT_EQ(ws.size(), 2u);
  EXPECT_EQ(ws[0].calendar_id, "a");
  EXPECT_EQ(ws[1].sync_token, "new");
}

// Starts with the same zone and calendars that bootstrap() sends again, so a test's outcome
// depends only on the rows and the range it passes. "inside" lies in March and "outside" in May.
class Bootstrap : public ::testing::Test {
 protected:
  void SetUp() override {
    store.set_time_zone("Europe/Paris");
    store.set_calendar_rows(calendars);
    store.put_event_row(timed_event("inside", "c", local_ms("Europe/Paris", 2024, 3, 10, 9, 0),
                                       local_ms("Europe/Paris", 2024, 3, 10, 10, 0)), RowKind::Staged);
    store.put_event_row(timed_event("outside", "c", local_ms("Europe/Paris", 2024, 5, 10, 9, 0),
                                       local_ms("Europe/Paris", 2024, 5, 10, 10, 0)), RowKind::Staged);
  }
  void bootstrap(calendar_time::Date start, calendar_time::Date end, std::vector<EventRow> rows = {}) {
    store.apply_bootstrap_window("Europe/Paris", calendars, std::move(rows), start, end, kNoon, "",
                                 "current");
  }

  // Must be declared before `store`, because members are initialised in declaration order and the
  // store is created with this clock.
  std::shared_ptr<SteppingClock> clock = std::make_shared<SteppingClock>();
  CalendarHandle store = CalendarHandle::create(clock);
  std::vector<CalendarRow> calendars{calendar("c", "owner")};
};

TEST_F(Bootstrap, ReplacesTheEventsOfItsRangeAndRecordsOneWindow) {
  LogCapture log;
  // "fresh" lies in 1970, outside the range. Rows handed to a bootstrap are stored without being
  // cut to it.
  bootstrap(ymd(2024, 3, 1), ymd(2024, 4, 1), {timed_event("fresh", "c", 1, 2)});
  EXPECT_FALSE(store.event_row("inside"));
  EXPECT_TRUE(store.event_row("outside"));
  EXPECT_TRUE(store.event_row("fresh"));
  // The same range again replaces the recorded window instead of adding a second one.
  bootstrap(ymd(2024, 3, 1), ymd(2024, 4, 1));
  const auto windows = store.loaded_windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].calendar_id, "");
  EXPECT_EQ(windows[0].first_date, ymd(2024, 3, 1));
  EXPECT_EQ(windows[0].end_date, ymd(2024, 4, 1));
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_TRUE(log.lines[0].starts_with("calendar_db apply_bootstrap_window: total_ms="));
  // One clock step separates the two readings around the rebuild, hence exactly 1.00.
  EXPECT_NE(log.lines[0].find(" rebuild_ms=1.00 "), std::string::npos);
  // The two events are "outside" and "fresh"; the count is taken after "inside" was removed.
  EXPECT_TRUE(log.lines[0].ends_with(" calendars=1 events=2 range=window"));
}

TEST_F(Bootstrap, EndEqualToStartCoversTheStartDay) {
  // An empty range is widened to one day, so the recorded exclusive end becomes March 11th.
  bootstrap(ymd(2024, 3, 10), ymd(2024, 3, 10));
  EXPECT_FALSE(store.event_row("inside"));
  const auto windows = store.loaded_windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].end_date, ymd(2024, 3, 11));
}

TEST_F(Bootstrap, UnchangedDataLeavesTheRevisionAlone) {
  const auto rev = store.revision();
  bootstrap(ymd(2024, 7, 1), ymd(2024, 8, 1));
  // July holds no events, and zone and calendars are equal, so nothing visible changes. The window
  // is recorded all the same, without a new revision.
  EXPECT_EQ(store.revision(), rev);
  EXPECT_EQ(store.loaded_windows().size(), 1u);
}

TEST_F(Bootstrap, PendingOrFinishedMutationsWinOverTheBootstrap) {
  LogCapture log;
  const auto rev_before = store.revision();
  {
    auto token = store.begin_mutation();
    const auto rev = store.revision();
    bootstrap(ymd(2024, 3, 1), ymd(2024, 4, 1));
    EXPECT_TRUE(store.event_row("inside"));
    EXPECT_EQ(store.revision(), rev);
    EXPECT_TRUE(store.loaded_windows().empty());
  }
  // Beginning and ending the mutation each add one revision. The refused bootstrap adds none and
  // writes no log line.
  EXPECT_EQ(store.revision(), rev_before + 2);
  EXPECT_TRUE(log.lines.empty());
}

TEST(StoreClock, TodayAndSlowQueriesFollowTheInjectedClock) {
  auto clock = std::make_shared<SteppingClock>();
  // Lord Howe is 11 hours ahead of UTC in January, so this is 23:30 UTC on December 31st: already
  // the new year there, still the old one in UTC and Havana.
  clock->utc = UtcTime{} + std::chrono::milliseconds(local_ms("Australia/Lord_Howe", 2025, 1, 1, 10, 30));
  auto store = CalendarHandle::create(clock);
  EXPECT_EQ(store.today(), ymd(2024, 12, 31)) << "no zone reads as UTC";
  store.set_time_zone("Australia/Lord_Howe");
  EXPECT_EQ(store.today(), ymd(2025, 1, 1));
  store.set_time_zone("America/Havana");
  EXPECT_EQ(store.today(), ymd(2024, 12, 31));

  LogCapture log;
  // The bounds are reversed on purpose. The query still counts a span of three days, the 1st to
  // the 3rd inclusive, as the log line below shows.
  store.query_event_rows_by_day_key_range(ymd(2024, 1, 3), ymd(2024, 1, 1));
  EXPECT_TRUE(log.lines.empty()) << "quick queries stay out of the log";
  // The query lasts one clock step. At 1 ms it stayed silent; at 2 ms it is slow enough to be
  // logged.
  clock->step = std::chrono::milliseconds(2);
  store.query_event_rows_by_day_key_range(ymd(2024, 1, 3), ymd(2024, 1, 1));
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0], "calendar_db query_event_rows_by_day_key_range: total_ms=2.00 day_span=3 row_count=0");
}

TEST(BootstrapRace, AMutationThatBeganAndFinishedMeanwhileWins) {
  auto clock = std::make_shared<InterleavingClock>();
  auto store = CalendarHandle::create(clock);
  store.set_calendar_rows({calendar("c", "owner")});
  store.put_event_row(timed_event("e", "c", utc_ms(2024, 3, 10, 9), utc_ms(2024, 3, 10, 10)), RowKind::Staged);
  clock->during = [&] {
    // The token dies when the callback returns, so no mutation is pending at the swap. Only the
    // changed epoch tells the bootstrap that its copy is out of date.
    auto token = store.begin_mutation();
    store.put_event_row(timed_event("saved", "c", utc_ms(2024, 3, 11, 9), utc_ms(2024, 3, 11, 10)), RowKind::Confirmed);
  };
  LogCapture log;
  store.apply_bootstrap_window("UTC", {calendar("c", "owner")}, {}, ymd(2024, 3, 1), ymd(2024, 4, 1), kNoon,
                               "", "current");
  EXPECT_TRUE(store.event_row("e"));
  EXPECT_TRUE(store.event_row("saved"));
  EXPECT_TRUE(store.loaded_windows().empty());
  // The bootstrap is dropped as a whole: even its zone is not taken over.
  EXPECT_EQ(store.time_zone(), nullptr);
  EXPECT_TRUE(log.lines.empty());
}

TEST(BootstrapRace, AWindowAppliedMeanwhileIsKept) {
  auto clock = std::make_shared<InterleavingClock>();
  auto store = CalendarHandle::create(clock);
  store.set_calendar_rows({calendar("c", "owner")});
  store.put_event_row(timed_event("e", "c", utc_ms(2024, 3, 10, 9), utc_ms(2024, 3, 10, 10)), RowKind::Staged);
  // The event-window task lands May's window while the bootstrap of March is
  // being built.
  clock->during = [&] {
    const std::vector<std::string> ids{"c"};
    // Applying a window begins no mutation, so the epoch stays put and the bootstrap may still
    // commit, but it has to carry May's row along. A failing ASSERT here leaves only the callback,
    // not the test.
    ASSERT_TRUE(store.apply_event_window(store.mutation_epoch(), ymd(2024, 5, 1), ymd(2024, 6, 1), ids,
                                         {timed_event("may", "c", utc_ms(2024, 5, 2, 9), utc_ms(2024, 5, 2, 10))}));
  };
  store.apply_bootstrap_window("UTC", {calendar("c", "owner")}, {}, ymd(2024, 3, 1), ymd(2024, 4, 1), kNoon,
                               "", "current");
  EXPECT_TRUE(store.event_row("may")) << "the window applied meanwhile is not undone";
  EXPECT_FALSE(store.event_row("e"));
  // Just the bootstrap's own window: applying event rows does not record one.
  ASSERT_EQ(store.loaded_windows().size(), 1u);
  EXPECT_EQ(calendar_time::zone_name(store.time_zone()), "UTC");
}

TEST(BootstrapRace, AWindowRecordedMeanwhileStaysCovered) {
  auto clock = std::make_shared<InterleavingClock>();
  auto store = CalendarHandle::create(clock);
  store.set_calendar_rows({calendar("c", "owner")});
  clock->during = [&] {
    // Same days as the bootstrap but under a calendar id, so it is a separate record. It must
    // survive, since the bootstrap's window has no calendar id and cannot cover "c" by itself.
    store.record_loaded_window("c", "tok-mar", kNoon, ymd(2024, 3, 1), ymd(2024, 4, 1));
    store.record_loaded_window("c", "tok-may", kNoon, ymd(2024, 5, 1), ymd(2024, 6, 1));
  };
  store.apply_bootstrap_window("UTC", {calendar("c", "owner")}, {}, ymd(2024, 3, 1), ymd(2024, 4, 1), kNoon,
                               "boot", "current");
  const std::vector<std::string> ids{"c"};
  EXPECT_TRUE(store.windows_cover(ids, ymd(2024, 3, 1), ymd(2024, 4, 1)));
  EXPECT_TRUE(store.windows_cover(ids, ymd(2024, 5, 1), ymd(2024, 6, 1)));
  const auto windows = store.loaded_windows();
  EXPECT_EQ(windows.size(), 3u);
  EXPECT_TRUE(std::any_of(windows.begin(), windows.end(),
                          [](const LoadedWindowInfo& w) { return w.calendar_id.empty() && w.sync_token == "boot"; }));
}

// Follows the epoch through a token's life: it rises once when a mutation begins and once when the
// last copy of its token goes, however many copies there were.
TEST(Mutations, TokensTrackPendingWorkAndTheEpoch) {
  auto store = CalendarHandle::create();
  auto first = std::make_optional(store.begin_mutation());
  auto second = std::make_optional(store.begin_mutation());
  EXPECT_NE(first->revision(), second->revision());
  EXPECT_EQ(store.mutation_epoch(), 2u);
  auto copy = *first;
  first.reset();
  EXPECT_EQ(store.mutation_epoch(), 2u) << "a copy keeps the mutation open";
  copy = *second;  // drops the last copy of the first token
  EXPECT_EQ(store.mutation_epoch(), 3u);
  EXPECT_TRUE(store.has_pending_mutations());
  second.reset();
  EXPECT_TRUE(store.has_pending_mutations());
  // The new mutation begins first (epoch 4); the assignment then drops the last copy of the second
  // token (epoch 5).
  copy = store.begin_mutation();
  EXPECT_EQ(store.mutation_epoch(), 5u);
  store.reset_service_data();
  EXPECT_FALSE(store.has_pending_mutations());
  const auto epoch = store.mutation_epoch();
  const auto rev = store.revision();
  // Only the new mutation counts. The token released by this assignment was begun before the
  // reset, so its end moves neither the epoch nor the revision.
  copy = store.begin_mutation();  // releases the token the reset forgot
  EXPECT_EQ(store.mutation_epoch(), epoch + 1);
  EXPECT_EQ(store.revision(), rev + 1);
}

TEST(Mutations, AppliedRowReplacesEveryCopyOfItsId) {
  auto store = CalendarHandle::create();
  {
    auto locked = store.lock();
    // Pushed directly into the state to create two rows with one id. The day index does not follow
    // such direct edits, so it is rebuilt before the lock is released.
    locked.state().events->push_back(timed_event("e", "c", 1, 2, "one"));
    locked.state().events->push_back(timed_event("x", "c", 1, 2));
    locked.state().events->push_back(timed_event("e", "c", 1, 2, "two"));
    rebuild_day_index(locked.state());
  }
  const auto rev = store.revision();
  // A row without an id is ignored.
  store.put_event_row(timed_event("", "c", 1, 2), RowKind::Confirmed);
  EXPECT_EQ(store.revision(), rev);
  store.put_event_row(timed_event("e", "c", 1, 2, "three"), RowKind::Confirmed);
  store.put_event_row(timed_event("e", "c", 1, 2, "three"), RowKind::Confirmed);
  // Both confirmed writes count, even though the second one brings an identical row.
  EXPECT_EQ(store.revision(), rev + 2);
  auto locked = store.lock();
  // Both old copies of "e" are gone; "x" and the new row, placed at the end, remain.
  ASSERT_EQ(locked.state().events->size(), 2u);
  EXPECT_EQ(locked.state().events->back().event().title, "three");
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
