// Turning found event rows into result list entries: lenient column
// reading, the flags' exact rules, ordering by start, and the list height.

#include <gtest/gtest.h>

#include "shell/search/search_result_entries.h"

namespace qim_app_shared::shell::search {

using ui_common::FoundEvent;

namespace {

namespace db = qim_app_shared::core::calendar_store;

// Twelve columns reach just far enough for column 11, the all-day flag. Passing column 0 would
// replace the id.
FoundEvent row_with(std::size_t column, std::string text) {
  std::vector<std::string> row(12);
  row[0] = "e";
  row[column] = std::move(text);
  return FoundEvent(std::move(row));
}

// The row ends after its first column, so every other field must fall back to its default rather
// than be read past the end.
TEST(SearchResultEntry, RowWithOnlyAnIdGivesDefaults) {
  const SearchResultEntry e = search_result_entry(FoundEvent({"e1"}), std::nullopt);
  EXPECT_EQ(e, (SearchResultEntry{.event_id = "e1"}));
}

// A leading sign is accepted; blanks, decimal points and a lone sign are not. An unreadable start
// becomes 0 and an unreadable end becomes the start, so "-5" with "x9" gives -5 to -5. The last
// case is one above INT64_MAX and therefore counts as unreadable instead of wrapping.
TEST(SearchResultEntry, StartAndEndAreReadStrictly) {
  struct Case {
    const char* start;
    const char* end;
    std::int64_t want_start, want_end;
  } cases[] = {
      {"1700", "1800", 1700, 1800},   {"+1700", "", 1700, 1700},        {"-5", "x9", -5, -5},
      {" 1700", "1800", 0, 1800},     {"17.5", "1800", 0, 1800},        {"-", "+", 0, 0},
      {"9223372036854775807", "-9223372036854775808", INT64_MAX, INT64_MIN},
      {"9223372036854775808", "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.end);
    std::vector<std::string> row(12);
    row[0] = "e";
    row[9] = c.start;
    row[10] = c.end;
    const SearchResultEntry e = search_result_entry(FoundEvent(std::move(row)), std::nullopt);
    EXPECT_EQ(e.start_ms, c.want_start);
    EXPECT_EQ(e.end_ms, c.want_end);
  }
}

// Column 11 means all day only as exactly "1", with no trimming. Column 5 is trimmed, including
// the no-break space U+00A0, and compared without regard to case, but the underscore and the full
// length must match.
TEST(SearchResultEntry, FlagsFollowTheirExactRules) {
  struct Case {
    std::size_t column;
    const char* text;
    bool all_day, special;
  } cases[] = {
      {11, "1", true, false},  {11, "01", false, false},  {11, "1 ", false, false}, {11, "true", false, false},
      {5, "  SPECIAL_DAY\u00a0", false, true}, {5, "special day", false, false}, {5, "special_days", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const SearchResultEntry e = search_result_entry(row_with(c.column, c.text), std::nullopt);
    EXPECT_EQ(e.all_day, c.all_day);
    EXPECT_EQ(e.is_special_day, c.special);
  }
}

TEST(SearchResultEntries, SortByStartKeepingRowOrderAndTakeTheCalendarColour) {
  auto store = db::CalendarHandle::create();
  core::horlane::Calendar calendar;
  calendar.id = "cal-red";
  calendar.colour = "#FF0000";
  store.set_calendars({calendar});
  const std::vector<FoundEvent> rows = {
      FoundEvent({"a", "cal-red", "", "", "", "", "", "", "", "30"}),
      FoundEvent({"b", "cal-none", "", "", "", "", "", "", "", "10"}),
      FoundEvent({"c", "", "", "", "", "", "", "", "", "20"}),
      FoundEvent({"d", "", "", "", "", "", "", "", "", "10"}),
  };
  const auto entries = search_result_entries(rows, store);
  std::vector<std::string> order;
  for (const auto& e : entries) order.push_back(e.event_id);
  // The events b and d both start at 10 and keep their row order.
  EXPECT_EQ(order, (std::vector<std::string>{"b", "d", "c", "a"}));
  // Entry 1 is d, which names no calendar; entry 3 is a, the one event whose calendar the store
  // knows.
  EXPECT_EQ(entries[1].colour, kDefaultResultColour);
  EXPECT_EQ(entries[3].colour, store.calendar_colour("cal-red").value());
  // Guards the check above: it would prove little if the red calendar's colour equalled the
  // default.
  EXPECT_NE(entries[3].colour, kDefaultResultColour);
}

TEST(SearchResultEntries, ListHeightAndScrollExtent) {
  EXPECT_EQ(search_results_content_height(0), 24.0f);
  EXPECT_EQ(search_results_content_height(3), 184.0f);
  // 184 logical px at scale 1 in an 800 px window is 0.46 of the window's 2 units.
  EXPECT_NEAR(search_results_scroll_extent(3, 800.0f, 1.0f, 0.3f), 0.16f, 1e-6f);
  // The height counts by its size, not its sign: 0.46 of content fits into 0.5, so nothing
  // scrolls.
  EXPECT_EQ(search_results_scroll_extent(3, 800.0f, 1.0f, -0.5f), 0.0f);
  // An empty list still has 24 px of content, which is 0.06 here and exactly fills the given
  // height.
  EXPECT_EQ(search_results_scroll_extent(0, 800.0f, 1.0f, 0.06f), 0.0f);
}

}  // namespace
}  // namespace qim_app_shared::shell::search
