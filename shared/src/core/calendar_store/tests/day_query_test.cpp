/*
 * Checks the rows that a day-range query hands to the views, and how a prepared external snapshot
 * is installed. The fixture fills a store with events and busy blocks in calendars of different
 * roles and visibility. Its helper flattens each result to calendar, event id and label, so one
 * comparison covers filtering, order and text together. The label tests also follow the store's
 * revision, which has to move when the visible words change and stay put when they do not. The
 * snapshot test separates preparing from installing, with a zone change in between.
 */
#include <gtest/gtest.h>

#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

// A Paris wall-clock time in June 2024, two hours ahead of UTC, so paris(4, 9) is 07:00 UTC on the
// 4th.
std::int64_t paris(unsigned day, int hour, int minute = 0) {
  return local_ms("Europe/Paris", 2024, 6, day, hour, minute);
}

class DayQuery : public ::testing::Test {
 protected:
  // Besides the rows that must appear, the setup holds ones that must not: an event in a free/busy
  // calendar, an event and a busy block in a hidden calendar, and an event in a calendar with the
  // role "viewer". The role "FreeBusy" is spelled in mixed case on purpose of the comparison with
  // "freebusy" elsewhere.
  void SetUp() override {
    store.set_time_zone("Europe/Paris");
    store.set_calendar_rows({calendar("w", "writer"), calendar("fb", "FreeBusy"), calendar("h", "owner"),
                             calendar("x", "viewer")});
    store.put_event_row(timed_event("long", "w", paris(3, 10), paris(5, 12), "Trip"), RowKind::Staged);
    // Put in before "a" with the same times, so the expected order a, b cannot come from insertion
    // order.
    store.put_event_row(timed_event("b", "w", paris(4, 9), paris(4, 10), ""), RowKind::Staged);
    store.put_event_row(timed_event("a", "w", paris(4, 9), paris(4, 10), "Standup"), RowKind::Staged);
    store.put_event_row(day_event("hol", "w", "2024-06-04", "2024-06-05", "Holiday"), RowKind::Staged);
    store.put_event_row(timed_event("own", "fb", paris(4, 9), paris(4, 10)), RowKind::Staged);
    store.put_event_row(timed_event("hidden", "h", paris(4, 9), paris(4, 10)), RowKind::Staged);
    store.put_event_row(timed_event("odd-role", "x", paris(4, 9), paris(4, 10)), RowKind::Staged);
    store.set_calendar_visible("h", CalendarVisibility::Hidden);
    store.set_free_busy_intervals({{"fb", paris(4, 22), paris(5, 2)}, {"fb", paris(6, 0), paris(8, 0)},
                                   {"h", paris(4, 9), paris(4, 10)}});
  }
  // A row without an event id, such as a busy block, shows "-" in the middle part.
  std::vector<std::string> labels(calendar_time::Date first, calendar_time::Date last) {
    std::vector<std::string> out;
    for (const auto& r : store.query_event_rows_by_day_key_range(first, last)) {
      out.push_back(r.calendar_id + "/" + r.event_id.value_or("-") + "/" + r.label);
    }
    return out;
  }
  CalendarHandle store = CalendarHandle::create();
};

// "long" touches three days of the range but is listed once, with its start time. An event without
// a title reads the untitled words with no time in front.
TEST_F(DayQuery, ListsVisibleRowsOnceInDisplayOrder) {
  // The holiday has no start instant (0), so it sorts first.
  EXPECT_EQ(labels(ymd(2024, 6, 3), ymd(2024, 6, 5)),
            (std::vector<std::string>{"w/hol/Holiday", "w/long/10:00 Trip", "w/a/09:00 Standup",
                                      "w/b/Untitled event", "fb/-/22:00 Busy"}));
}

// The 22:00 block ends at 02:00 on the 5th, so that day finds it too. The holiday is absent,
// because its end date, the 5th, is exclusive.
TEST_F(DayQuery, BusyBlocksMatchEitherLocalDayAndWholeDaysReadBusy) {
  EXPECT_EQ(labels(ymd(2024, 6, 5), ymd(2024, 6, 5)),
            (std::vector<std::string>{"w/long/10:00 Trip", "fb/-/22:00 Busy"}));
  // The second block runs from midnight on the 6th to midnight on the 8th, so it fills the 7th.
  // Its label then drops the time and the row is marked all day.
  const auto rows = store.query_event_rows_by_day_key_range(ymd(2024, 6, 7), ymd(2024, 6, 7));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].label, "Busy");
  EXPECT_TRUE(rows[0].all_day);
  EXPECT_FALSE(rows[0].details_visible);
}

// The UI language's words for busy blocks and untitled events reach the
// rows, and move the revision so that the views query again; the same
// words again change nothing.
TEST_F(DayQuery, RowLabelsReadTheLanguagesWords) {
  const std::uint64_t before = store.revision();
  store.set_row_labels("\u0417\u0430\u043d\u044f\u0442", "\u0411\u0435\u0437 \u043d\u0430\u0437\u0432\u0430\u043d\u0438\u044f");
  const std::uint64_t after = store.revision();
  EXPECT_NE(after, before);
  EXPECT_EQ(labels(ymd(2024, 6, 4), ymd(2024, 6, 4)),
            (std::vector<std::string>{"w/hol/Holiday", "w/long/10:00 Trip", "w/a/09:00 Standup",
                                      "w/b/\u0411\u0435\u0437 \u043d\u0430\u0437\u0432\u0430\u043d\u0438\u044f",
                                      "fb/-/22:00 \u0417\u0430\u043d\u044f\u0442"}));
  const auto whole_days = store.query_event_rows_by_day_key_range(ymd(2024, 6, 7), ymd(2024, 6, 7));
  ASSERT_EQ(whole_days.size(), 1u);
  EXPECT_EQ(whole_days[0].label, "\u0417\u0430\u043d\u044f\u0442");
  store.set_row_labels("\u0417\u0430\u043d\u044f\u0442", "\u0411\u0435\u0437 \u043d\u0430\u0437\u0432\u0430\u043d\u0438\u044f");
  EXPECT_EQ(store.revision(), after);
  // An account change empties the rows but keeps the language's words.
  store.reset_service_data();
  // Read after the reset, so the reset's own effect on the revision does not count. Had the reset
  // dropped the words, setting them again would move the revision.
  const std::uint64_t reset = store.revision();
  store.set_row_labels("\u0417\u0430\u043d\u044f\u0442", "\u0411\u0435\u0437 \u043d\u0430\u0437\u0432\u0430\u043d\u0438\u044f");
  EXPECT_EQ(store.revision(), reset);
}

// A row the service has not taken yet reads the waiting words around its
// usual label; a busy block never does.
TEST_F(DayQuery, ARowTheServiceHasNotTakenYetReadsTheWaitingWords) {
  // Edits a copy of the stored row and puts it back under the same id, so the title and times stay
  // as they were.
  auto row = store.event_row("a");
  ASSERT_TRUE(row);
  row->columns[event_column::status] = event_column::waiting_status;
  store.put_event_row(*row, RowKind::Staged);
  // Taken after the put, so the change checked below comes from the words alone. The first two
  // words equal the defaults, which leaves the waiting pattern as the difference. Its {event} is
  // replaced by the usual label, here "09:00 Standup".
  const std::uint64_t before = store.revision();
  store.set_row_labels("Busy", "Untitled event", "Not sent: {event}");
  EXPECT_NE(store.revision(), before);
  EXPECT_EQ(labels(ymd(2024, 6, 4), ymd(2024, 6, 4)),
            (std::vector<std::string>{"w/hol/Holiday", "w/long/10:00 Trip", "w/a/Not sent: 09:00 Standup",
                                      "w/b/Untitled event", "fb/-/22:00 Busy"}));
}

// With last before first, events are still found between the two days, but the busy block that the
// ordered range returns is missing. Callers that want busy blocks have to pass the earlier day
// first.
TEST_F(DayQuery, SwappedRangeFindsEventsButBusyBlocksKeepTheGivenOrder) {
  EXPECT_EQ(labels(ymd(2024, 6, 5), ymd(2024, 6, 3)),
            (std::vector<std::string>{"w/hol/Holiday", "w/long/10:00 Trip", "w/a/09:00 Standup",
                                      "w/b/Untitled event"}));
}

TEST_F(DayQuery, LocalDateRowsCarryTheirDates) {
  const auto rows = store.query_event_rows_by_day_key_range(ymd(2024, 6, 4), ymd(2024, 6, 4));
  const auto hol = std::find_if(rows.begin(), rows.end(), [](const DayEventRow& r) { return r.event_id == "hol"; });
  // Must be fatal, since the lines below dereference the iterator.
  ASSERT_NE(hol, rows.end());
  EXPECT_TRUE(hol->local_dates && hol->all_day && hol->details_visible);
  EXPECT_EQ(hol->first_date, ymd(2024, 6, 4));
  EXPECT_EQ(hol->end_date, ymd(2024, 6, 5));
}

TEST_F(DayQuery, SpecialDayFlagReadsTheKindInAnyCase) {
  for (const char* kind : {"special_day", "Special_Day", "default"}) {
    // The same id in each round, so each put replaces the previous row and the query keeps
    // returning one.
    EventRow row = day_event("k", "w", "2024-06-10", "2024-06-11");
    row.columns[event_column::kind] = kind;
    // Instants are set beside the dates, so the row is found on the 10th whichever of the two
    // places it: 00:00 UTC is 02:00 in Paris.
    row.columns[event_column::start] = std::to_string(utc_ms(2024, 6, 10));
    row.columns[event_column::end] = std::to_string(utc_ms(2024, 6, 11));
    store.put_event_row(row, RowKind::Staged);
    const auto rows = store.query_event_rows_by_day_key_range(ymd(2024, 6, 10), ymd(2024, 6, 10));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].special_day, std::string_view(kind) != "default") << kind;
  }
}

// Preparing builds a candidate from the given rows and the current zone without touching the
// store; installing swaps it in if that zone still holds.
TEST(ExternalSnapshot, PrepareInstallAndZoneRace) {
  auto store = CalendarHandle::create();
  store.set_time_zone("America/Havana");
  const std::vector<CalendarRow> calendars{calendar("external:g", "owner"), calendar("plain", "owner")};
  EventRow cancelled = timed_event("external:c", "external:g", 1, 2);
  cancelled.columns[event_column::status] = "cancelled";
  // Of these four rows two are kept. The orphan's calendar is not in the list and "plain-event"
  // lacks the prefix. The cancelled row stays as a row but gets no index entry.
  const std::vector<EventRow> events{timed_event("external:e", "external:g", utc_ms(2024, 1, 1, 12), utc_ms(2024, 1, 1, 13)),
                                     timed_event("external:orphan", "external:gone", 1, 2),
                                     timed_event("plain-event", "external:g", 1, 2), cancelled};
  auto prepared = store.prepare_external_snapshot(calendars, events);
  ASSERT_NE(prepared.candidate, prepared.current);
  EXPECT_EQ(prepared.candidate->calendars.size(), 1u);
  EXPECT_EQ(prepared.candidate->events.size(), 2u);
  EXPECT_EQ(prepared.candidate->tables->event_index.count("external:c"), 0u);

  // Three hidden marks with different fates: "external:g" is in the snapshot and stays hidden,
  // "external:old" is not and loses its mark, and "service" lacks the prefix and is left alone.
  store.set_calendar_visible("external:g", CalendarVisibility::Hidden);
  store.set_calendar_visible("external:old", CalendarVisibility::Hidden);
  store.set_calendar_visible("service", CalendarVisibility::Hidden);
  const auto rev = store.revision();
  ASSERT_TRUE(store.install_external_snapshot(prepared.candidate, prepared.zone));
  EXPECT_EQ(store.revision(), rev + 1);
  EXPECT_FALSE(store.is_calendar_visible("external:g"));
  EXPECT_TRUE(store.is_calendar_visible("external:old"));
  EXPECT_FALSE(store.is_calendar_visible("service"));
  EXPECT_TRUE(store.event_row("external:e"));

  // Equal input hands back the installed snapshot itself, so installing it succeeds without moving
  // the revision.
  auto again = store.prepare_external_snapshot(calendars, events);
  EXPECT_EQ(again.candidate, again.current);
  EXPECT_TRUE(store.install_external_snapshot(again.candidate, again.zone));
  EXPECT_EQ(store.revision(), rev + 1);

  auto empty = store.prepare_external_snapshot({}, {});
  // The candidate's days were worked out for Havana. After the zone change the install is refused,
  // and the earlier external rows stay in place.
  store.set_time_zone("UTC");
  const auto rev_after_zone = store.revision();
  EXPECT_FALSE(store.install_external_snapshot(empty.candidate, empty.zone));
  EXPECT_EQ(store.revision(), rev_after_zone);
  EXPECT_TRUE(store.event_row("external:e"));
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
