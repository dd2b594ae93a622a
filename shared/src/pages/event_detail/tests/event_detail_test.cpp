/*
 * Checks how a stored event row, a list of 32 text cells, becomes the details a card shows. The
 * first tests pass rows straight to event_when_text and compare the date line across event kinds,
 * zones and languages. The fixture tests put rows into a store and let event_detail_for find and
 * gather them, which covers lookup by event or series id, fallbacks for blank cells, the calendar
 * line and the tags. Both groups build their rows with row_with and write times with ms.
 */
#include "pages/event_detail/event_detail.h"

#include <gtest/gtest.h>

#include "calendar_time/local_dates.h"
#include "core/calendar_store/calendar_rows.h"
#include "core/horlane/sent_event.h"
#include "languages/shown_dates.h"
#include "local_settings/local_settings.h"
#include "pages/event_detail/date_labels.h"

namespace qim_app_shared::pages::event_detail {
namespace {

using namespace std::chrono;
namespace db = qim_app_shared::core::calendar_store;
namespace hl = qim_app_shared::core::horlane;
const auto kEnglish = local_settings::Language::en;

// Takes the date and time as UTC and returns milliseconds since the epoch as text, the form the
// time cells hold. For example, ms(2026, 1, 5, 9) gives "1767603600000".
std::string ms(int y, unsigned m, unsigned d, int h = 0, int min = 0) {
  const auto t = sys_days(year{y} / month{m} / day{d}) + hours(h) + minutes(min);
  return std::to_string(duration_cast<milliseconds>(t.time_since_epoch()).count());
}

// Cells that are not named stay empty, which stands for a missing value. An index must be below
// 32, since the assignment does not check it.
EventRowTexts row_with(std::initializer_list<std::pair<std::size_t, std::string>> cells) {
  EventRowTexts row(32);
  for (const auto& [i, v] : cells) row[i] = v;
  return row;
}

TEST(EventWhen, EachKindOfRowGetsItsDateLine) {
  const DetailTexts texts = DetailTexts::load(kEnglish);
  struct Case {
    const char* name;
    EventRowTexts row;
    const char* zone;
    std::string when;
  };
  // The end of an all-day event is exclusive: 5 Jan to 8 Jan is shown as 5 to 7 Jan, and 5 to 6
  // Jan as a single day. The special day takes its dates from cells 30 and 31 instead of the
  // millisecond cells. In Paris 23:00 UTC is already 00:00 of the next day, so the whole line
  // moves to 6 Jan. A missing end repeats the start, while a start that is not a number, or one
  // that fits 64 bits but lies outside the calendar, gives an empty line.
  const Case cases[] = {
      {"special day", row_with({{5, "Special_Day"}, {30, "2024-02-29"}, {31, "2024-03-01"}}), "UTC",
       "Thu, 29 Feb 2024 \u00b7 All-day"},
      {"one-day all-day", row_with({{9, ms(2026, 1, 5)}, {10, ms(2026, 1, 6)}, {11, "1"}}), "UTC",
       "Mon, 5 Jan 2026 \u00b7 All-day"},
      {"three-day all-day", row_with({{9, ms(2026, 1, 5)}, {10, ms(2026, 1, 8)}, {11, "1"}}), "UTC",
       "Mon, 5 Jan 2026 \u2013 Wed, 7 Jan 2026 \u00b7 All-day"},
      {"timed", row_with({{9, ms(2026, 1, 5, 9)}, {10, ms(2026, 1, 5, 10, 30)}}), "UTC",
       "Mon, 5 Jan 2026\n09:00 \u2013 10:30"},
      {"over midnight", row_with({{9, ms(2026, 1, 5, 22)}, {10, ms(2026, 1, 6, 1)}}), "UTC",
       "Mon, 5 Jan 2026 22:00 \u2013\nTue, 6 Jan 2026 01:00"},
      {"in the display zone", row_with({{9, ms(2026, 1, 5, 23)}, {10, ms(2026, 1, 6, 0)}}), "Europe/Paris",
       "Tue, 6 Jan 2026\n00:00 \u2013 01:00"},
      {"no end", row_with({{9, ms(2026, 1, 5, 9)}}), "UTC", "Mon, 5 Jan 2026\n09:00 \u2013 09:00"},
      {"no start", row_with({{9, "soon"}}), "UTC", ""},
      {"beyond the calendar", row_with({{9, "9000000000000000000"}}), "UTC", ""},
  };
  for (const Case& c : cases) {
    // The temporary SentEvent lives until the end of this full expression, so whatever event()
    // returns can be used by event_when_text during the call.
    EXPECT_EQ(event_when_text(hl::SentEvent(c.row).event(), qim::calendar_time::find_zone(c.zone), texts), c.when) << c.name;
  }
}

// A card's date line is the language's own day with its short weekday, and
// its times are the grid's: the one 24-hour clock in Latin digits, whatever
// clock and digits the language would pick on its own.
TEST(EventWhen, TheDateLineIsWrittenAsTheLanguageWritesDays) {
  const auto zone = qim::calendar_time::find_zone("Europe/Berlin");
  // Summer time began in Berlin on this very day at 01:00 UTC, so the offset is two hours; the
  // winter offset would give 22:20.
  const auto row = row_with({{9, ms(2027, 3, 28, 21, 20)}, {10, ms(2027, 3, 28, 21, 50)}});  // 23:20 in Berlin
  const std::int64_t start = std::stoll(ms(2027, 3, 28, 21, 20));
  // The expected times come from the same helper the grid uses, and the assertion below pins them
  // to literal values, so a change in that helper cannot pass unnoticed.
  const std::string grid_times = *qim::calendar_time::local_time_hhmm(zone, start) + " \u2013 " +
                                 *qim::calendar_time::local_time_hhmm(zone, start + 30 * 60'000);
  ASSERT_EQ(grid_times, "23:20 \u2013 23:50");
  const struct {
    local_settings::Language language;
    const char* day;  // or null: only as the shared date helpers write it
  } cases[] = {{local_settings::Language::de, "So., 28. M\u00e4rz 2027"},
               {local_settings::Language::en, "Sun, 28 Mar 2027"},
               {local_settings::Language::pl, nullptr},
               {local_settings::Language::hi, nullptr},
               {local_settings::Language::bn, nullptr},
               {local_settings::Language::ru, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.language));
    const std::string day = languages::format_shown_date(c.language, languages::kDayDateSkeleton, 2027y / March / 28);
    // Where a literal is given, it pins the shared date helper itself. The other languages check
    // only that the card agrees with that helper, so their exact wording may change without
    // failing here.
    if (c.day) EXPECT_EQ(day, c.day);
    EXPECT_EQ(event_when_text(hl::SentEvent(row).event(), zone, DetailTexts::load(c.language)), day + "\n" + grid_times);
  }
}

// Gives each test an empty store and the English texts, so the expected strings below are English.
class EventDetailStore : public ::testing::Test {
 protected:
  void add(EventRowTexts row) { store.put_event_row(db::EventRow{std::move(row), nullptr}, db::RowKind::Staged); }
  db::CalendarHandle store = db::CalendarHandle::create();
  DetailTexts texts = DetailTexts::load(kEnglish);
};

TEST_F(EventDetailStore, FallbacksAndTagsOfAPlainRow) {
  // The title is only spaces, the calendar id matches no calendar, and the row has neither a rule
  // (cell 17) nor a series id (cell 19).
  add(row_with({{0, "e1"}, {1, "nowhere"}, {5, "recurrence_exception"}, {6, "   "}, {12, "opaque"},
                {9, ms(2026, 1, 5, 9)}, {10, ms(2026, 1, 5, 10)}}));
  // The id is padded on purpose: the lookup has to ignore spaces around it.
  const auto d = event_detail_for(store, " e1 ", texts);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Untitled event");
  EXPECT_EQ(d->calendar_name, "Calendar");
  EXPECT_EQ(d->tags, (std::vector<std::string>{"Busy", "Recurring Event"}));
  // The type cell alone earns the "Recurring Event" tag but does not make a series. Without a
  // series id the event's own id takes its place.
  EXPECT_FALSE(d->has_series);
  EXPECT_EQ(d->series_id, "e1");
  EXPECT_FALSE(d->external);
}

// The card's calendar line tells Robin's "Team" from the user's own.
TEST_F(EventDetailStore, TheCalendarLineOfACalendarSharedUnderAnotherOnesNameNamesItsOwner) {
  // Both calendars get the same name, so only the id, role and owner can tell them apart.
  const auto calendar = [](const std::string& id, const std::string& role, const std::string& owner_name) {
    core::horlane::Calendar c;
    c.id = id;
    c.name = "Team";
    c.role = role;
    c.owner_name = owner_name;
    return c;
  };
  store.set_calendars({calendar("own-team", "owner", "Dana Demo"), calendar("robin-team", "reader", "Robin Vale")});
  add(row_with({{0, "ours"}, {1, "own-team"}, {6, "Planning"}, {9, ms(2026, 1, 5, 9)}}));
  add(row_with({{0, "robins"}, {1, "robin-team"}, {6, "Team lunch"}, {9, ms(2026, 1, 5, 12)}}));
  EXPECT_EQ(event_detail_for(store, "ours", texts)->calendar_name, "Team");
  EXPECT_EQ(event_detail_for(store, "robins", texts)->calendar_name, "Team \u00B7 Robin Vale");
}

TEST_F(EventDetailStore, ASeriesIdFindsItsMaster) {
  // The occurrence is stored first and carries the same series id, so a lookup that simply took
  // the first match would return "Occurrence".
  add(row_with({{0, "occ"}, {5, "recurrence_clone"}, {6, "Occurrence"}, {19, "s1"}, {9, ms(2026, 1, 5)}}));
  add(row_with({{0, "master"}, {5, "recurrence_master"}, {6, "Master"}, {17, "FREQ=DAILY"}, {19, "s1"},
                {9, ms(2026, 1, 5)}}));
  const auto d = event_detail_for(store, "s1", texts);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->title, "Master");
  EXPECT_EQ(d->tags, std::vector<std::string>{"Recurring Event (Master)"});
  EXPECT_TRUE(d->has_series);
  EXPECT_EQ(d->series_id, "s1");
  // An unmatched id and a blank one both yield no detail instead of a record with fallbacks.
  EXPECT_FALSE(event_detail_for(store, "unknown", texts));
  EXPECT_FALSE(event_detail_for(store, "  ", texts));
}

TEST_F(EventDetailStore, AnOccurrenceOfASeriesIsNotTaggedAsItsMaster) {
  // The rows of a series' occurrences carry the series' rule as its master's
  // row does; only the master's own row is the master.
  add(row_with({{0, "master"}, {5, "recurrence_master"}, {17, "FREQ=WEEKLY"}, {9, ms(2026, 1, 5)}}));
  add(row_with({{0, "clone"}, {5, "recurrence_clone"}, {17, "FREQ=WEEKLY"}, {19, "master"}, {9, ms(2026, 1, 12)}}));
  add(row_with({{0, "edited"}, {5, "recurrence_exception"}, {17, "FREQ=WEEKLY"}, {19, "master"}, {9, ms(2026, 1, 19)}}));
  // This row has a rule but no type and no series id; it counts as the master of its own series.
  add(row_with({{0, "plain"}, {17, "FREQ=DAILY"}, {9, ms(2026, 1, 5)}}));
  const std::pair<const char*, const char*> cases[] = {{"master", "Recurring Event (Master)"},
                                                       {"clone", "Recurring Event"},
                                                       {"edited", "Recurring Event"},
                                                       {"plain", "Recurring Event (Master)"}};
  for (const auto& [id, tag] : cases) {
    const auto d = event_detail_for(store, id, texts);
    ASSERT_TRUE(d) << id;
    EXPECT_EQ(d->tags, std::vector<std::string>{tag}) << id;
    // All four rows belong to a series, including the occurrences; only the tag separates them
    // from the master.
    EXPECT_TRUE(d->has_series) << id;
  }
}

}  // namespace
}  // namespace qim_app_shared::pages::event_detail
