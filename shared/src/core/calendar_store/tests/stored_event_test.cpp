#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/calendar_store/calendar_handle.h"
#include "core/calendar_store/stored_event.h"
#include "core/calendar_store/tests/test_rows.h"

namespace qim_app_shared::core::calendar_store {
namespace {

using namespace test;

const std::int64_t kNine = utc_ms(2024, 5, 6, 9);
const std::int64_t kTen = utc_ms(2024, 5, 6, 10);
const calendar_time::Date kMay = ymd(2024, 5, 1);
const calendar_time::Date kJune = ymd(2024, 6, 1);

std::vector<std::string> items(const CalendarHandle& store) {
  std::vector<std::string> out;
  for (const auto& item : store.query_event_rows_by_day_key_range(kMay, ymd(2024, 5, 31))) {
    out.push_back(item.event_id.value_or("-") + "/" + item.label + "/" + std::to_string(item.start) + "-" +
                  std::to_string(item.end) + (item.all_day ? "/all-day" : "") +
                  (item.first_date ? "/from " + calendar_time::format_ymd(*item.first_date) : "") +
                  (item.end_date ? "/until " + calendar_time::format_ymd(*item.end_date) : ""));
  }
  return out;
}

// Texts the event does not model, or models as a number, a date or a flag
// written otherwise than it would write them, come back out of the store as
// they went in, and read as they did.
TEST(StoredEvents, RowsComeBackAsSent) {
  struct Case {
    const char* name;
    std::function<void(EventRow&)> change;
  };
  const Case cases[] = {
      {"columns the event leaves out",
       [](EventRow& r) {
         for (std::size_t c : {2, 3, 18, 22, 25, 26, 27, 28, 29}) r.columns[c] = "x" + std::to_string(c);
       }},
      {"a start with a sign and an end with a leading zero",
       [](EventRow& r) {
         r.columns[event_column::start] = "+" + std::to_string(kNine);
         r.columns[event_column::end] = "0" + std::to_string(kTen);
       }},
      {"instants that are no numbers", [](EventRow& r) { r.columns[event_column::end] = "soon"; }},
      {"a blank all-day flag and an odd availability",
       [](EventRow& r) {
         r.columns[event_column::all_day] = "";
         r.columns[event_column::transparency] = "OPAQUE";
       }},
      {"day bounds with spaces and short fields",
       [](EventRow& r) {
         r.columns[event_column::kind] = "special_day";
         r.columns[event_column::first_date] = " 2024-05-06 ";
         r.columns[event_column::end_date] = "2024-5-7";
       }},
      {"a special day read from its dates",
       [](EventRow& r) {
         r.columns[event_column::kind] = " Special_Day";
         r.columns[event_column::first_date] = "2024-05-06";
         r.columns[event_column::end_date] = "2024-05-08";
       }},
      {"a column past the kept ones is dropped", [](EventRow& r) { r.columns.resize(36, "1"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventRow sent = timed_event("e", "c", kNine, kTen, "Standup");
    c.change(sent);
    EventRow kept = sent;
    kept.columns.resize(kEventColumns);

    auto store = CalendarHandle::create();
    store.set_calendar_rows({calendar("c", "owner")});
    store.put_event_row(sent, RowKind::Staged);
    ASSERT_TRUE(store.event_row("e"));
    EXPECT_EQ(store.event_row("e")->columns, kept.columns);
    EXPECT_EQ(*store.event("e"), horlane::decode_event(kept.columns));
    const auto locked_rows = [&] {
      const auto locked = store.lock();
      return series_rows(locked.state(), "e");
    }();
    ASSERT_EQ(locked_rows.size(), 1u);
    EXPECT_EQ(locked_rows[0].columns, kept.columns);

    // A window bringing the same row changes nothing; its items read the
    // texts as sent.
    const auto revision = store.revision();
    const std::vector<std::string> shown = items(store);
    ASSERT_TRUE(store.apply_event_window(store.mutation_epoch(), kMay, kJune, std::vector<std::string>{"c"}, {sent}));
    EXPECT_EQ(store.revision(), revision);
    EXPECT_EQ(items(store), shown);
  }
}

// The items of a row whose texts are written otherwise than the event would
// write them are those of the same row as the service writes it.
TEST(StoredEvents, OddlyWrittenTextsReadAsTheirValues) {
  auto shown = [](EventRow row) {
    auto store = CalendarHandle::create();
    store.set_calendar_rows({calendar("c", "owner")});
    store.put_event_row(std::move(row), RowKind::Staged);
    return items(store);
  };
  EventRow plain = timed_event("e", "c", kNine, kTen, "Standup");
  EventRow odd = plain;
  odd.columns[event_column::start] = "+" + std::to_string(kNine);
  odd.columns[event_column::end] = "00" + std::to_string(kTen);
  odd.columns[event_column::all_day] = "";
  EXPECT_EQ(shown(odd), shown(plain));
  EXPECT_EQ(shown(plain), (std::vector<std::string>{"e/09:00 Standup/" + std::to_string(kNine) + "-" +
                                                    std::to_string(kTen)}));

  EventRow day = day_event("d", "c", "2024-05-06", "2024-05-08");
  EventRow spaced = day;
  spaced.columns[event_column::first_date] = " 2024-05-06";
  EXPECT_EQ(shown(spaced), shown(day));
  // The item's end is read as sent, without trimming, while the day it is
  // placed on is read trimmed.
  spaced.columns[event_column::end_date] = "2024-05-08 ";
  EXPECT_EQ(shown(spaced), std::vector<std::string>{"d/Holiday/0-0/all-day/from 2024-05-06"});
}

// A change put into the store is what the next query reads, and an event a
// reader took before stays as it was.
TEST(StoredEvents, EachQueryReadsTheRowsAsTheyAreNow) {
  auto store = CalendarHandle::create();
  store.set_calendar_rows({calendar("c", "owner")});
  store.put_event_row(timed_event("e", "c", kNine, kTen, "Standup"), RowKind::Staged);
  const auto before = store.event("e");
  ASSERT_EQ(items(store).size(), 1u);
  EXPECT_EQ(items(store)[0].substr(0, 16), "e/09:00 Standup/");

  EventRow edited = *store.event_row("e");
  edited.columns[event_column::title] = "Review";
  edited.columns[event_column::start] = std::to_string(kNine + 3'600'000);
  edited.columns[event_column::end] = std::to_string(kTen + 3'600'000);
  store.put_event_row(edited, RowKind::Staged);
  ASSERT_EQ(items(store).size(), 1u);
  EXPECT_EQ(items(store)[0].substr(0, 15), "e/10:00 Review/");
  EXPECT_EQ(store.event("e")->title, "Review");
  EXPECT_EQ(before->title, "Standup");

  // A calendar that becomes read-only hides the details of its private rows
  // from the row and the event alike.
  edited.columns[event_column::visibility] = "private";
  store.put_event_row(edited, RowKind::Staged);
  store.set_calendar_rows({calendar("c", "reader")});
  EXPECT_EQ(store.event("e")->title, "");
  EXPECT_EQ(store.event_row("e")->columns[event_column::title], "");
  EXPECT_EQ(items(store)[0].substr(0, 7), "e/Busy/");
}

// An edit of the event shows in the row it gives back: a changed value reads
// as the event writes it, while texts the edit left alone stay as sent.
TEST(StoredEvents, EditsShowInTheRow) {
  EventRow sent = timed_event("e", "c", kNine, kTen, "Standup");
  sent.columns[event_column::start] = "+" + std::to_string(kNine);
  sent.columns[event_column::end] = "+" + std::to_string(kTen);
  sent.columns[2] = "kept";
  StoredEvent stored(sent);
  const StoredEvent before = stored;
  stored.edit_event([](Event& e) {
    e.title.clear();
    e.start_ms = kNine + 1;
  });
  EventRow want = sent;
  want.columns[event_column::title] = "";
  want.columns[event_column::start] = std::to_string(kNine + 1);
  EXPECT_EQ(stored.row().columns, want.columns);
  EXPECT_EQ(before.row().columns, sent.columns);
  EXPECT_NE(stored.digest(), before.digest());
  EXPECT_EQ(stored.digest(), StoredEvent(want).digest());
  EXPECT_EQ(stored, StoredEvent(want));
}

}  // namespace
}  // namespace qim_app_shared::core::calendar_store
