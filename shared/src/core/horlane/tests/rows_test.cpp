#include "core/horlane/rows.h"

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

CalendarRow row_of(std::size_t columns, std::initializer_list<std::pair<std::size_t, std::string>> cells) {
  CalendarRow row(columns);
  row[0] = "cal";
  for (const auto& [i, text] : cells) row[i] = text;
  return row;
}

TEST(CalendarRows, OwnRowsOfOlderLayoutsWidenToTwentyThreeColumns) {
  struct Case {
    const char* name;
    CalendarRow in;
    std::vector<std::pair<std::size_t, std::string>> want;
  };
  const Case cases[] = {
      {"17 columns move their flags to 18 and 19",
       row_of(17, {{15, "0"}, {16, "1"}}),
       {{15, "owner"}, {16, ""}, {17, ""}, {18, "0"}, {19, "1"}, {20, "0"}, {21, "0"}, {22, ""}}},
      {"21 columns read role, sharing flag, count and name",
       row_of(21, {{15, "Owner"}, {18, "Yes"}, {19, "3"}, {20, "Ann"}}),
       {{15, "owner"}, {18, "1"}, {19, "1"}, {20, "1"}, {21, "3"}, {22, "Ann"}}},
      {"20 columns: a number in column 17 is no name",
       row_of(20, {{17, "42"}, {18, "0"}, {19, " 0 "}}),
       {{18, "0"}, {19, "0"}, {20, "0"}, {21, "0"}, {22, ""}}},
      {"20 columns: a name in column 17 is kept untrimmed",
       row_of(20, {{17, " Ann"}}),
       {{17, ""}, {22, " Ann"}}},
      {"19 columns: a user calendar's count turns the sharing flag on",
       row_of(19, {{3, "user"}, {15, "reader"}, {16, "2"}, {17, "Zoe"}}),
       {{15, "owner"}, {18, "1"}, {19, "1"}, {20, "1"}, {21, "2"}, {22, "Zoe"}}},
      {"22 columns: no flag or count is read, a signed number is no name",
       row_of(22, {{15, "owner"}, {17, "-7"}, {20, "1"}, {21, "5"}}),
       {{17, ""}, {18, "1"}, {19, "1"}, {20, "0"}, {21, "0"}, {22, ""}}},
      {"18 columns of a user calendar count column 16",
       row_of(18, {{3, " USER "}, {15, "reader"}, {16, "+4"}}),
       {{15, "owner"}, {16, ""}, {20, "1"}, {21, "4"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CalendarRow out = normalize_calendar_row(c.in);
    ASSERT_EQ(out.size(), kCalendarRowColumns);
    EXPECT_EQ(out[0], "cal");
    for (const auto& [i, text] : c.want) EXPECT_EQ(out[i], text) << "column " << i;
  }
}

TEST(CalendarRows, CurrentLayoutAndSharedRowsKeepWhatTheyCarry) {
  CalendarRow current(24, "x");
  EXPECT_EQ(normalize_calendar_row(current), current);
  EXPECT_EQ(normalize_shared_calendar_row(current), current);

  const CalendarRow shared = normalize_shared_calendar_row(
      row_of(20, {{15, "freebusy"}, {16, "Team"}, {17, "Bo"}, {18, "0"}, {19, "1"}}));
  ASSERT_EQ(shared.size(), kCalendarRowColumns);
  EXPECT_EQ(shared[15], "freebusy");
  EXPECT_EQ(shared[16], "Team");
  EXPECT_EQ(shared[17], "");
  EXPECT_EQ(shared[18], "0");
  EXPECT_EQ(shared[19], "1");
  EXPECT_EQ(shared[20], "");
  EXPECT_EQ(shared[22], "Bo");
}

TEST(CalendarRows, PaginationFieldsAreStrictDecimals) {
  const Texts metadata{"+15", " 15", "", "+", "-1", "18446744073709551616", "18446744073709551615"};
  EXPECT_EQ(parse_pagination_field(metadata, 0).value(), 15u);
  EXPECT_EQ(parse_pagination_field(metadata, 6).value(), UINT64_MAX);
  for (std::size_t i = 1; i <= 5; ++i) {
    SCOPED_TRACE(metadata[i]);
    EXPECT_EQ(parse_pagination_field(metadata, i).error().message,
              "Calendar pagination metadata is invalid");
  }
  EXPECT_EQ(parse_pagination_field(metadata, 7).error().message,
            "Calendar pagination metadata is missing");
}

Rows calendars(std::size_t first, std::size_t n) {
  Rows rows;
  for (std::size_t i = 0; i < n; ++i) rows.push_back({"c" + std::to_string(first + i)});
  return rows;
}

TEST(CalendarRows, PagerCollectsFourHundredFiftyRowsInThreeRequests) {
  CalendarPager pager;
  std::vector<std::string> offsets;
  std::size_t first = 0;
  while (!pager.done()) {
    ASSERT_LT(offsets.size(), 3u);
    offsets.push_back(pager.request_fields()[0]);
    EXPECT_EQ(pager.request_fields()[1], "200");
    const std::size_t n = std::min<std::size_t>(200, 450 - first);
    ASSERT_TRUE(pager.accept_page({"450", offsets.back(), "200"}, calendars(first, n)));
    first += n;
  }
  EXPECT_EQ(offsets, (std::vector<std::string>{"0", "200", "400"}));
  const auto rows = std::move(pager).finish();
  ASSERT_EQ(rows.size(), 450u);
  EXPECT_EQ(rows[449][0], "c449");
}

TEST(CalendarRows, PagerDropsEmptyRowsAndKeepsTheFirstRowOfAnId) {
  CalendarPager pager;
  ASSERT_TRUE(pager.accept_page({"4", "0", "2"}, {{"c1", "first"}, {}}));
  ASSERT_TRUE(pager.accept_page({"4", "2", "2"}, {{"c2"}, {"c1", "second"}}));
  ASSERT_TRUE(pager.done());
  const auto rows = std::move(pager).finish();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (CalendarRow{"c1", "first"}));
  EXPECT_EQ(rows[1], (CalendarRow{"c2"}));

  CalendarPager empty;
  ASSERT_TRUE(empty.accept_page({"0", "0", "200"}, {}));
  EXPECT_TRUE(empty.done());
  EXPECT_TRUE(std::move(empty).finish().empty());
}

TEST(CalendarRows, PagerRefusesPagesThatDoNotMatchTheRequest) {
  struct Case {
    Texts metadata;
    std::size_t rows;
    const char* want;
  };
  const Case cases[] = {
      {{"450", "200", "200"}, 200, "Calendar pagination response does not match the request"},
      {{"450", "0", "0"}, 0, "Calendar pagination response does not match the request"},
      {{"450", "0", "2"}, 3, "Calendar pagination response does not match the request"},
      {{"450", "0", "200"}, 0, "Calendar listing stopped before all calendars were returned; retry"},
      {{"450", "0"}, 1, "Calendar pagination metadata is missing"},
      {{"450", "x", "200"}, 1, "Calendar pagination metadata is invalid"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.want);
    CalendarPager pager;
    auto result = pager.accept_page(c.metadata, calendars(0, c.rows));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().message, c.want);
  }
}

TEST(CalendarRows, MergeKeepsOwnRowsFirstAndSkipsSharedDuplicates) {
  const std::vector<CalendarRow> own{row_of(17, {}), CalendarRow(23, "")};
  std::vector<CalendarRow> shared{{"cal", "shared copy"}, {}, {}, {"other"}};
  const auto merged = merge_calendar_rows(own, shared);
  ASSERT_EQ(merged.size(), 4u);
  EXPECT_EQ(merged[0].size(), kCalendarRowColumns);
  EXPECT_EQ(merged[0][15], "owner");
  EXPECT_TRUE(merged[2].empty());
  EXPECT_EQ(merged[3], (CalendarRow{"other"}));
}

TEST(CalendarRows, FreeBusyCalendarsAndIntervals) {
  std::vector<CalendarRow> shared{row_of(23, {{15, "\xC2\xA0" "FreeBusy" "\xE3\x80\x80 "}}), row_of(23, {{15, "reader"}}),
                                  CalendarRow(15, "freebusy"), row_of(16, {{0, "  "}, {15, "freebusy"}}),
                                  row_of(16, {{0, " fb2 "}, {15, "freebusy"}})};
  EXPECT_EQ(free_busy_calendar_ids(shared), (std::vector<std::string>{"cal", "fb2"}));
  EXPECT_EQ(free_busy_request_rows({"cal"}), (Rows{{"calendar", "cal"}}));

  const Rows reply{{"", "", " cal ", "", " -5 ", "7"},
                   {"", "", "cal", "", "1", "x"},
                   {"", "", "", "", "+3", "4"},
                   {"", ""}};
  EXPECT_EQ(read_free_busy_intervals(reply),
            (std::vector<FreeBusyInterval>{{"cal", -5, 7}, {"", 3, 4}}));
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
