/*
 * Checks found events on their way into the list widget: rows are turned into sorted entries, and
 * the widget's sync takes them over together with the store's time zone. The tests cover how
 * columns are read, when a sync reports a change and when the scroll range is set. The rows are
 * built by small helpers, so no search is run.
 */
#include "vantrel_widgets/vantrelCalendarList/search_results_list.h"

#include <gtest/gtest.h>

#include "core/calendar_store/tests/test_rows.h"
#include "shell/search/search_list_entries.h"

namespace qim_app_shared::shell::search {
namespace {

namespace db = qim_app_shared::core::calendar_store;
using qim::vantrel_widgets::LayoutContext;
using qim::vantrel_widgets::Rect;
using qim::vantrel_widgets::vantrel_calendar_list::VantrelCalendarList;

// Joins the two halves under test, the entry builder and the widget's sync of the same name. The
// call is fully qualified so that it reaches the widget's function and not this helper.
bool search_results_list_sync(VantrelCalendarList& list, std::span<const ui_common::FoundEvent> rows,
                              const db::CalendarHandle& store) {
  return qim::vantrel_widgets::vantrel_calendar_list::search_results_list_sync(
      list, search_list_entries(rows, store), store.time_zone());
}

ui_common::FoundEvent row(std::vector<std::string> columns) { return ui_common::FoundEvent(std::move(columns)); }

// A row with the id "e1" and one chosen column filled; twelve columns allow an index up to 11.
ui_common::FoundEvent with(std::size_t column, std::string text) {
  std::vector<std::string> c(12);
  c[0] = "e1";
  c[column] = std::move(text);
  return row(std::move(c));
}

// A store that knows one calendar, c1, coloured pure red, so a colour taken from it is easy to
// tell from the default.
struct Store {
  db::CalendarHandle store = db::CalendarHandle::create();
  Store() { store.set_calendars({db::test::listed_calendar("c1", "owner", "#ff0000")}); }
};

TEST(SearchResults, ARowWithOnlyAnIdGetsTheDefaults) {
  Store s;
  const CalendarListEntry e = calendar_list_entry(row({"e1"}), s.store);
  // The values stand in the order of the entry's fields: id, title, subtitle, start, end, colour,
  // all day, special day.
  EXPECT_EQ(e, (CalendarListEntry{"e1", "", "", 0, 0, kDefaultEntryColour, false, false}));
}

// Each case fills one column and leaves the others empty. A start without an end therefore gives
// the same value twice, "+25" being read as 25 to 25, and an unreadable end falls back to the
// missing start's 0.
TEST(SearchResults, ColumnsAreReadStrictly) {
  Store s;
  struct Case {
    const char* name;
    ui_common::FoundEvent row;
    std::int64_t start, end;
    bool all_day, special;
  } cases[] = {
      {"plus sign", with(9, "+25"), 25, 25, false, false},
      {"minus sign", with(9, "-25"), -25, -25, false, false},
      {"leading blank", with(9, " 25"), 0, 0, false, false},
      {"decimal point", with(9, "2.5"), 0, 0, false, false},
      {"end of letters", with(10, "soon"), 0, 0, false, false},
      {"all day", with(11, "1"), 0, 0, true, false},
      {"all day, leading zero", with(11, "01"), 0, 0, false, false},
      {"all day, trailing blank", with(11, "1 "), 0, 0, false, false},
      {"all day word", with(11, "true"), 0, 0, false, false},
      {"special day, any case", with(5, " SPECIAL_Day "), 0, 0, false, true},
      {"special day with a space", with(5, "special day"), 0, 0, false, false},
  };
  for (const Case& c : cases) {
    const CalendarListEntry e = calendar_list_entry(c.row, s.store);
    EXPECT_EQ(e.start_ms, c.start) << c.name;
    EXPECT_EQ(e.end_ms, c.end) << c.name;
    EXPECT_EQ(e.all_day, c.all_day) << c.name;
    EXPECT_EQ(e.special_day, c.special) << c.name;
  }
  std::vector<std::string> c(12);
  c[0] = "e2";
  c[1] = "c1";
  c[6] = "Dentist";
  c[8] = "Main street";
  // The row belongs to c1, so its colour comes from the store: #ff0000 becomes 1, 0, 0.
  EXPECT_EQ(calendar_list_entry(row(c), s.store).colour, (std::array<float, 3>{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(calendar_list_entry(row(c), s.store).subtitle, "Main street");
}

// Builds one row per pair of id and start, in the order given; eleven columns are enough for the
// start in column 9 and the empty end in column 10.
std::vector<ui_common::FoundEvent> starting(std::vector<std::pair<std::string, std::string>> id_start) {
  std::vector<ui_common::FoundEvent> rows;
  for (auto& [id, start] : id_start) {
    std::vector<std::string> c(11);
    c[0] = id;
    c[9] = start;
    rows.push_back(row(std::move(c)));
  }
  return rows;
}

TEST(SearchResults, EntriesAreOrderedByStartAndReplacedOnlyWhenTheyChange) {
  Store s;
  VantrelCalendarList list;
  // The events a and b share the start 10, so their order in the list rests on their order here.
  const auto rows = starting({{"x", "30"}, {"a", "10"}, {"b", "10"}, {"y", "20"}});
  EXPECT_TRUE(search_results_list_sync(list, rows, s.store));
  std::vector<std::string> ids;
  for (const auto& e : list.items) ids.push_back(e.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "b", "y", "x"}));

  // The rows are shuffled, but a still comes before b. Swapping those two would change the sorted
  // list, because equal starts keep their row order.
  const auto reordered = starting({{"a", "10"}, {"y", "20"}, {"b", "10"}, {"x", "30"}});
  EXPECT_FALSE(search_results_list_sync(list, reordered, s.store)) << "the same entries: nothing to repaint";

  // The entries hold no zone, so this change can only be noticed through the zone passed beside
  // them.
  s.store.set_time_zone("Europe/Paris");
  EXPECT_TRUE(search_results_list_sync(list, reordered, s.store)) << "a new zone repaints once";
  EXPECT_FALSE(search_results_list_sync(list, reordered, s.store));

  EXPECT_TRUE(search_results_list_sync(list, {}, s.store));
  EXPECT_TRUE(list.items.empty());
}

TEST(SearchResults, TheScrollRangeFollowsTheEntriesOnceTheListWasLaidOut) {
  Store s;
  const auto rows = starting({{"a", "1"}, {"b", "2"}, {"c", "3"}});
  struct Case {
    float height;  // normalised
    float extent;
  } cases[] = {{0.3f, 0.16f}, {0.5f, 0.0f}};
  for (const Case& c : cases) {
    // Each case needs a fresh list, since the first check depends on one that has never been laid
    // out.
    VantrelCalendarList list;
    search_results_list_sync(list, rows, s.store);
    EXPECT_EQ(list.scroll.upper, 0.0f) << "never laid out: left alone";
    // Emptied so that the second sync has entries to replace, this time with a layout recorded.
    list.items.clear();
    // From here the list looks as if it had been laid out: an 800 px window at scale 1, with the
    // height in window units.
    list.last_viewport = LayoutContext{800.0f, 800.0f, 1.0f};
    list.last_rect = Rect{0.0f, 0.0f, 1.0f, c.height};
    search_results_list_sync(list, rows, s.store);
    // Three entries take 184 px, or 0.46: a height of 0.3 leaves 0.16 to scroll, and 0.5 leaves
    // nothing.
    EXPECT_NEAR(list.scroll.upper, c.extent, 1e-6f) << c.height;
    EXPECT_EQ(list.scroll.visible_extent, c.height);
  }
}

}  // namespace
}  // namespace qim_app_shared::shell::search
