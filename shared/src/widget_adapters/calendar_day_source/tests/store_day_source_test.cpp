/*
 * Fills a calendar store with events, free/busy times or day counts and reads them back through
 * `StoreDaySource`, as a calendar view would. The tests cover three answers: the items of a week,
 * the signature that tells a view whether its range changed, and the day counts of a year.
 * Signature tests compare values taken before and after a change, so they do not depend on how the
 * number is formed.
 */
#include "widget_adapters/calendar_day_source/store_day_source.h"

#include <gtest/gtest.h>

#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::widget_adapters {
namespace {

using namespace core::calendar_store;
using namespace core::calendar_store::test;
using std::chrono::days;

// The week of Monday 3 June 2024, in Paris.
std::int64_t paris_at(unsigned day, int hour, int minute = 0) { return local_ms("Europe/Paris", 2024, 6, day, hour, minute); }

// What a view reads of a week: a reader's private event and a free/busy
// calendar's time come as busy items the user cannot open, whose key
// keeps the event's id only for the service's own rows.
TEST(StoreDaySource, PrivateEventsAndFreeBusyTimeReadAsBusyWithoutDetails) {
  CalendarHandle store = CalendarHandle::create();
  store.set_time_zone("Europe/Paris");
  store.set_calendars({listed_calendar("r", "reader"), listed_calendar("fb", "freebusy")});
  EventRow secret = timed_event("secret", "r", paris_at(5, 9), paris_at(5, 10), "Doctor");
  secret.columns[event_column::visibility] = "private";
  store.put_event_row(secret, RowKind::Staged);
  EventRow hush = timed_event("hush", "r", paris_at(5, 13), paris_at(5, 14), "Lawyer");
  // The capital letter matters here: the visibility has to be recognised in this spelling too,
  // beside the lower-case "private" above.
  hush.columns[event_column::visibility] = "Confidential";
  store.put_event_row(hush, RowKind::Staged);
  store.put_event_row(timed_event("open", "r", paris_at(5, 11), paris_at(5, 12)), RowKind::Staged);
  store.set_free_busy_intervals({{"fb", paris_at(6, 8), paris_at(6, 9)}});
  // Both dates belong to the range, Monday to Sunday. The items come back by start time, so "open"
  // at 11:00 stands before "hush" at 13:00 although it was stored later.
  const auto items = StoreDaySource(store).items(ymd(2024, 6, 3), ymd(2024, 6, 9));
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].event_id, "secret");
  // A private event's label carries neither its title nor its time, while the free/busy item below
  // keeps its time.
  EXPECT_EQ(items[0].label, "Busy");
  EXPECT_FALSE(items[0].details_visible);
  EXPECT_EQ(items[1].event_id, "open");
  EXPECT_EQ(items[1].label, "11:00 Meeting");
  EXPECT_TRUE(items[1].details_visible);
  EXPECT_EQ(items[2].event_id, "hush");
  EXPECT_EQ(items[2].label, "Busy");
  EXPECT_FALSE(items[2].details_visible);
  EXPECT_EQ(items[3].calendar_id, "fb");
  // A free/busy interval has no event behind it, so there is no id to give.
  EXPECT_EQ(items[3].event_id, std::nullopt);
  EXPECT_EQ(items[3].label, "08:00 Busy");
  EXPECT_FALSE(items[3].details_visible);
}

struct SignatureTest : ::testing::Test {
  CalendarHandle store = CalendarHandle::create();
  SignatureTest() { store.set_calendars({listed_calendar("c1", "owner")}); }
  // The last day is inclusive, hence six days and not seven. Adding them to `sys_days` carries
  // over a month's end: 30 March plus 6 is 5 April.
  std::uint64_t sig(qim::calendar_time::Date week) { return StoreDaySource(store).range_signature(week, qim::calendar_time::Date{std::chrono::sys_days{week} + days{6}}); }
};

TEST_F(SignatureTest, SignatureFollowsOnlyWhatTheWeekShows) {
  const qim::calendar_time::Date week = ymd(2026, 3, 2), next = ymd(2026, 3, 9);
  store.put_event_row(timed_event("e1", "c1", utc_ms(2026, 3, 3, 9), utc_ms(2026, 3, 3, 10), "A"), RowKind::Staged);
  const auto before = sig(week), before_next = sig(next);
  // The same id and times with a new title replace the first row, so the title alone has to move
  // this week's signature and leave the next week's as it was.
  store.put_event_row(timed_event("e1", "c1", utc_ms(2026, 3, 3, 9), utc_ms(2026, 3, 3, 10), "B"), RowKind::Staged);
  EXPECT_NE(sig(week), before);
  EXPECT_EQ(sig(next), before_next);
  // Hiding a calendar changes every week.
  const auto hidden_before = sig(next);
  store.set_calendar_visible("c1", CalendarVisibility::Hidden);
  EXPECT_NE(sig(next), hidden_before);
}

// The event "long" starts on Friday 6 March and reaches into the week of 9 March. Adding "x" on 2
// March, outside that week, must still move its signature.
TEST_F(SignatureTest, AnEventRunningInFollowsEarlierChanges) {
  const qim::calendar_time::Date week = ymd(2026, 3, 9);
  store.put_event_row(timed_event("long", "c1", utc_ms(2026, 3, 6, 9), utc_ms(2026, 3, 9, 10)), RowKind::Staged);
  const auto before = sig(week);
  store.put_event_row(timed_event("x", "c1", utc_ms(2026, 3, 2, 9), utc_ms(2026, 3, 2, 10)), RowKind::Staged);
  EXPECT_NE(sig(week), before);
}

// The year view's counts: the service's cells of the current zone and of the
// access it counted for, of shown calendars, without pending or idle days.
TEST(StoreDaySource, YearCountsAreTheCellsOfTheCurrentZoneAndAccess) {
  struct Case {
    const char* name;
    std::string calendar, zone, role;
    int count;  // on 3 March 2026; negative: a pending day
    std::size_t counts_on_3_march;
  } cases[] = {
      {"counted", "a", "Europe/Paris", "owner", 3, 1},
      {"another zone", "a", "UTC", "owner", 3, 0},
      {"another access", "a", "Europe/Paris", "reader", 3, 0},
      {"hidden calendar", "hidden", "Europe/Paris", "owner", 3, 0},
      {"pending day", "a", "Europe/Paris", "owner", -1, 0},
      {"idle day", "a", "Europe/Paris", "owner", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CalendarHandle store = CalendarHandle::create();
    store.set_time_zone("Europe/Paris");
    store.set_calendars({listed_calendar("a", "owner", "#ff0000"), listed_calendar("hidden", "owner", "#00ff00")});
    store.set_calendar_visible("hidden", CalendarVisibility::Hidden);
    {
      DensityEntry e;
      e.calendar_id = c.calendar;
      e.zone_name = c.zone;
      e.role = c.role;
      e.start = ymd(2026, 3, 3);
      e.end = ymd(2026, 3, 4);
      // A pending day is stored with count 1, so the pending flag alone has to keep it out; with
      // count 0 the case could pass merely as an idle day.
      e.days.push_back(DensityDay{{}, static_cast<std::uint32_t>(c.count < 0 ? 1 : c.count), false, c.count < 0});
      // The inner block ends the life of `locked` before the store is read again below.
      auto locked = store.lock();
      locked.state().density_entries[c.calendar] = std::move(e);
      // The entry is written straight into the state, so the revision has to be advanced by hand
      // to mark the change.
      locked.state().advance_revision();
    }
    const auto counts = StoreDaySource(store).year_day_counts(2026);
    std::size_t on_day = 0;
    // A missing answer is treated as an empty list, and days other than 3 March are ignored.
    for (const auto& record : counts.value_or(std::vector<day_source::DayCount>{}))
      on_day += record.date == ymd(2026, 3, 3) ? 1 : 0;
    EXPECT_EQ(on_day, c.counts_on_3_march);
  }
}

}  // namespace
}  // namespace qim_app_shared::widget_adapters
