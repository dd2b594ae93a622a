/*
 * Exercises the calendar store through its handle: rows go in by upserts, calendar lists or
 * external snapshots, and the tests read back rows, colours, visibility, windows and counters.
 * Many checks compare the revision before and after a call, which pins down which calls count as a
 * change. Each test creates its own store, so none depends on another; the last one works on a
 * bare state instead of a handle.
 */
#include "core/calendar_store/calendar_handle.h"

#include <gtest/gtest.h>

#include "core/calendar_store/day_query.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

const std::int64_t kNineAm = utc_ms(2024, 5, 6, 9);
const std::int64_t kTenAm = utc_ms(2024, 5, 6, 10);

TEST(CalendarStore, RowsAreBroughtToThirtyTwoColumns) {
  auto store = CalendarHandle::create();
  // Forty columns must be cut to 32 and three padded with empty texts, so later code can index any
  // column without checking the length.
  std::vector<std::string> long_row(40, "x");
  long_row[0] = "long";
  store.put_event_row(EventRow{long_row, nullptr}, RowKind::Staged);
  store.put_event_row(EventRow{{"short", "c", "z"}, nullptr}, RowKind::Staged);
  EXPECT_EQ(store.event_row("long")->columns.size(), 32u);
  const auto short_row = store.event_row("short");
  ASSERT_TRUE(short_row);
  EXPECT_EQ(short_row->columns.size(), 32u);
  EXPECT_EQ(short_row->columns[2], "z");
  EXPECT_EQ(short_row->columns[31], "");
}

// An event handed to the store and back keeps the texts its typed event
// does not read, as the services sent them.
TEST(CalendarStore, TakesAndGivesAnEventWithItsRowAsSent) {
  auto store = CalendarHandle::create();
  // Four columns more than the store keeps; the expected row is cut to 32 below before comparing.
  std::vector<std::string> sent(36);
  sent[0] = "ev-9";
  sent[3] = "owner text";
  // Reads as the same number as without the plus sign, 07:00 UTC on 1 May 2024, so the typed event
  // alone could not give this text back.
  sent[9] = "+1714546800000";
  sent[27] = "2024-05-01T08:00:00Z";
  store.put_event(horlane::SentEvent(sent), RowKind::Confirmed);
  const auto held = store.sent_event("ev-9");
  ASSERT_TRUE(held);
  sent.resize(kEventColumns);
  EXPECT_EQ(held->row(), sent);
  EXPECT_EQ(held->event(), store.event("ev-9"));
  EXPECT_EQ(held->event().start_ms, 1714546800000);
  EXPECT_FALSE(store.sent_event("elsewhere"));
}

TEST(CalendarStore, RevisionRules) {
  auto store = CalendarHandle::create();
  const EventRow row = timed_event("e", "c", kNineAm, kTenAm);
  // Without an id the row cannot be looked up, so it is dropped and the revision stays at zero.
  store.put_event_row(timed_event("", "c", kNineAm, kTenAm), RowKind::Staged);
  EXPECT_EQ(store.revision(), 0u) << "a row without id changes nothing";
  store.put_event_row(row, RowKind::Staged);
  store.put_event_row(row, RowKind::Staged);
  EXPECT_EQ(store.revision(), 2u) << "every upsert advances, even an equal row";

  const std::vector<CalendarRow> calendars{calendar("c", "owner"), calendar("d", "writer")};
  store.set_calendar_rows(calendars);
  const auto after_rows = store.revision();
  store.set_calendar_rows(calendars);
  // Unlike an event upsert, setting an equal calendar list does not advance the revision.
  EXPECT_EQ(store.revision(), after_rows);

  store.set_time_zone("Europe/Paris");
  const auto after_zone = store.revision();
  EXPECT_EQ(after_zone, after_rows + 1);
  // Surrounding spaces are trimmed before comparing, so this names the zone already set.
  store.set_time_zone(" Europe/Paris ");
  EXPECT_EQ(store.revision(), after_zone);
  EXPECT_EQ(calendar_time::zone_name(store.time_zone()), "Europe/Paris");
  // An unknown name clears the zone, which counts as one change; repeating it finds the zone
  // already empty and changes nothing.
  store.set_time_zone("Nowhere/Else");
  EXPECT_EQ(store.time_zone(), nullptr);
  const auto after_none = store.revision();
  store.set_time_zone("Nowhere/Else");
  EXPECT_EQ(store.revision(), after_none);

  // The id is trimmed, and the result tells whether the mark changed, so hiding the same calendar
  // again returns false.
  EXPECT_TRUE(store.set_calendar_visible(" c ", CalendarVisibility::Hidden));
  const auto after_hide = store.revision();
  EXPECT_FALSE(store.set_calendar_visible("c", CalendarVisibility::Hidden));
  EXPECT_EQ(store.revision(), after_hide);
  EXPECT_FALSE(store.is_calendar_visible("c"));
}

TEST(CalendarStore, StagedRowsWinLookupsButBaseColoursWinTheMap) {
  auto store = CalendarHandle::create();
  store.set_calendar_rows({calendar("external:x", "owner", "#ff0000"), calendar("dup", "owner", "000000"),
                           calendar("dup", "reader", "#FFFFFF")});
  // The same id now exists in both places with different roles and colours, so each lookup below
  // shows which side it prefers.
  auto prepared = store.prepare_external_snapshot({calendar("external:x", "reader", "00ff00")}, {});
  ASSERT_TRUE(store.install_external_snapshot(prepared.candidate, prepared.zone));

  EXPECT_EQ((*store.calendar_row("external:x"))[calendar_column::role], "owner");
  EXPECT_EQ(store.calendar_colour("external:x"), (LinearRgb{1.0f, 0.0f, 0.0f}));
  // The whole map gives the snapshot's green, while the single lookup above gives the red of the
  // row set directly.
  EXPECT_EQ(store.calendar_colours().at("external:x"), (LinearRgb{0.0f, 1.0f, 0.0f}));
  // Two rows with one id: the later wins the index.
  EXPECT_EQ((*store.calendar_row("dup"))[calendar_column::role], "reader");
  EXPECT_EQ(store.calendar_colour("none"), std::nullopt);
  store.set_calendar_rows({calendar("g", "owner", "#808080"), calendar("bad", "owner", "#80808")});
  // Colours are turned into linear light: 0x80 is 128/255, about 0.502 in sRGB, which comes to
  // about 0.216.
  EXPECT_NEAR(store.calendar_colour("g")->r, 0.2158605f, 1e-6);
  // Five hex digits do not make a colour, so the calendar has none rather than a guessed one.
  EXPECT_EQ(store.calendar_colour("bad"), std::nullopt);
}

TEST(CalendarStore, RemoveCalendarTakesEverythingOfIt) {
  auto store = CalendarHandle::create();
  store.set_calendar_rows({calendar("c", "owner"), calendar("d", "owner")});
  store.put_event_row(timed_event("e1", "c", kNineAm, kTenAm), RowKind::Staged);
  store.put_event_row(timed_event("e2", "d", kNineAm, kTenAm), RowKind::Staged);
  // Calendar "d" gets the same kinds of data as "c", so the checks below also catch a removal that
  // takes too much.
  store.set_free_busy_intervals({{"c", kNineAm, kTenAm}, {"d", kNineAm, kTenAm}});
  store.apply_bootstrap_window("UTC", store.calendar_rows(), {}, ymd(2024, 1, 1), ymd(2024, 1, 2),
                               {}, "tok", "current");
  store.record_loaded_window("d", "t-d", {}, ymd(2024, 1, 1), ymd(2024, 2, 1));
  store.record_loaded_window("c", "t-c", {}, ymd(2024, 1, 1), ymd(2024, 2, 1));
  store.set_calendar_visible("c", CalendarVisibility::Hidden);

  const auto before = store.revision();
  // A blank id names no calendar and must leave the revision alone.
  store.remove_calendar("   ");
  EXPECT_EQ(store.revision(), before);
  store.remove_calendar("  c ");
  // Rows, events, windows, intervals and the hidden mark go in one step, so the revision advances
  // once.
  EXPECT_EQ(store.revision(), before + 1);
  EXPECT_FALSE(store.calendar_row("c"));
  EXPECT_FALSE(store.event_row("e1"));
  EXPECT_TRUE(store.event_row("e2"));
  const auto windows = store.loaded_windows();
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0].calendar_id, "d");
  // The hidden mark went with the calendar; an id without a mark counts as visible.
  EXPECT_TRUE(store.is_calendar_visible("c"));
  auto locked = store.lock();
  ASSERT_EQ(locked.state().free_busy_intervals.size(), 1u);
  EXPECT_EQ(locked.state().free_busy_intervals[0].calendar_id, "d");
}

TEST(CalendarStore, FreeBusyIntervalsAreCleanedAndCompared) {
  auto store = CalendarHandle::create();
  // Only two survive: the repeated "a" is merged, and the blank id, the empty interval 4 to 4 and
  // the reversed 7 to 3 are dropped. The result is sorted.
  store.set_free_busy_intervals({{"b", 5, 9}, {"a", 1, 2}, {"a", 1, 2}, {" ", 1, 2}, {"a", 4, 4}, {"a", 7, 3}});
  {
    auto locked = store.lock();
    EXPECT_EQ(locked.state().free_busy_intervals,
              (std::vector<FreeBusyInterval>{{"a", 1, 2}, {"b", 5, 9}}));
  }
  const auto rev = store.revision();
  // The same intervals in another order are equal once sorted, so nothing changes.
  store.set_free_busy_intervals({{"b", 5, 9}, {"a", 1, 2}});
  EXPECT_EQ(store.revision(), rev);
}

TEST(CalendarStore, ResetKeepsExternalHiddenMarksAndTheBase) {
  auto store = CalendarHandle::create();
  store.set_time_zone("Europe/Paris");
  store.set_calendar_rows({calendar("c", "owner")});
  store.put_event_row(timed_event("e", "c", kNineAm, kTenAm), RowKind::Staged);
  // Installed separately from the service rows, so the reset below must leave this calendar in
  // place.
  auto prepared = store.prepare_external_snapshot({calendar("external:g", "owner")}, {});
  store.install_external_snapshot(prepared.candidate, prepared.zone);
  store.set_calendar_visible("external:g", CalendarVisibility::Hidden);
  store.set_calendar_visible("c", CalendarVisibility::Hidden);
  const auto rev = store.revision();
  const auto epoch = store.mutation_epoch();
  store.reset_service_data();
  EXPECT_EQ(store.revision(), rev + 1);
  EXPECT_EQ(store.mutation_epoch(), epoch + 1);
  EXPECT_EQ(store.time_zone(), nullptr);
  EXPECT_TRUE(store.calendar_rows().empty());
  EXPECT_FALSE(store.event_row("e"));
  // The mark on the external calendar outlives the reset, while the one on "c" goes with the
  // service data.
  EXPECT_FALSE(store.is_calendar_visible("external:g"));
  EXPECT_TRUE(store.is_calendar_visible("c"));
  EXPECT_TRUE(store.calendar_row("external:g"));
}

TEST(CalendarStore, PrivateEventsOfReadOnlyCalendarsLoseTheirDetails) {
  auto store = CalendarHandle::create();
  store.set_calendar_rows({calendar("r", "reader"), calendar("w", "writer")});
  EventRow secret = timed_event("s", "r", kNineAm, kTenAm, "Doctor");
  // Written with spaces and a capital to show that the value is trimmed and matched without regard
  // to case.
  secret.columns[event_column::visibility] = " Private ";
  secret.columns[event_column::description] = "results";
  secret.columns[event_column::location] = "clinic";
  EventRow own = secret;
  own.columns[event_column::id] = "o";
  own.columns[event_column::calendar_id] = "w";
  store.put_event_row(secret, RowKind::Staged);
  store.put_event_row(own, RowKind::Staged);

  const auto stored = store.event_row("s");
  // The texts are blanked in the stored row itself, not just when it is shown, so no reader of the
  // store gets them.
  EXPECT_EQ(stored->columns[event_column::title], "");
  EXPECT_EQ(stored->columns[event_column::description], "");
  EXPECT_EQ(stored->columns[event_column::location], "");
  EXPECT_EQ(store.event_row("o")->columns[event_column::title], "Doctor");

  // Both ends of the range are included, so one day is asked for by giving it twice.
  const auto rows = store.query_event_rows_by_day_key_range(ymd(2024, 5, 6), ymd(2024, 5, 6));
  ASSERT_EQ(rows.size(), 2u);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.calendar_id);
    // The hidden event still takes up its time under a neutral label; the writable one shows its
    // start time and title.
    EXPECT_EQ(r.label, r.calendar_id == "r" ? "Busy" : "09:00 Doctor");
    EXPECT_EQ(r.details_visible, r.calendar_id == "w");
  }

  // Losing write access later hides what was already stored.
  store.set_calendar_rows({calendar("r", "reader"), calendar("w", "reader")});
  // Setting calendar rows goes over the stored events again, so a role that drops from writer to
  // reader takes the details away.
  EXPECT_EQ(store.event_row("o")->columns[event_column::title], "");
}

TEST(CalendarStore, SeriesRowsGatherAnEventAndItsSeries) {
  StoreState s;
  EventRow master = timed_event("m", "c", kNineAm, kTenAm);
  EventRow clone = timed_event("m-1", "c", kNineAm, kTenAm);
  clone.columns[event_column::series_id] = "m";
  // Pushed straight into the list with no tables filed, so the series has to be found from the
  // rows themselves.
  s.events->push_back(master);
  s.events->push_back(timed_event("other", "c", kNineAm, kTenAm));
  s.events->push_back(clone);
  const auto rows = series_rows(s, "m");
  // The master matches by its own id and the clone by its series id; "other" lies between them in
  // the list and is left out.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].columns[0], "m-1");
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
