#include "core/horlane/unified.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace qim_app_shared::core::horlane {
namespace {

// A template row whose cell i holds "t<i>" unless set.
Texts templ(std::initializer_list<std::pair<std::size_t, std::string>> cells) {
  Texts row(31);
  for (std::size_t i = 0; i < row.size(); ++i) row[i] = "t" + std::to_string(i);
  for (const auto& [i, text] : cells) row[i] = text;
  return row;
}

TEST(UnifiedRows, JoinPlacesEveryColumnWhereReadersLookForIt) {
  const Texts t = templ({{0, "T"}, {7, "default"}, {2, ""}});
  const Texts inst{"occ", "T", "1000", "2000", "i4", "i5", "", "2024-01-02"};
  auto rows = join_unified_event_rows({inst}, {{t}});
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 1u);
  const EventRow& r = rows->front();
  ASSERT_EQ(r.size(), kEventRowColumns);
  const std::vector<std::string> want{
      "occ", "t3",  "t4",  "t5",  "t6",  "default", "t8",  "t9",  "t10", "1000", "2000", "t11",
      "t12", "t13", "t14", "t15", "t16", "t17",     "t18", "",    "i4",  "i5",   "t21",  "t22",
      "t23", "t24", "t25", "t26", "",    "",        "t19", "2024-01-02", "t27", "t28", "t29", "t30"};
  EXPECT_EQ(r, want);
}

TEST(UnifiedRows, KindAndSeriesIdFollowTheTemplate) {
  struct Case {
    const char* name;
    Texts templ;
    Texts inst;
    std::string kind;
    std::string series;
  };
  const Case cases[] = {
      {"master's own occurrence", templ({{0, "T"}, {1, "m"}, {2, ""}, {7, "recurrence_master"}}),
       {"m", "T"}, "recurrence_master", ""},
      {"other occurrence is a clone", templ({{0, "T"}, {1, "m"}, {2, " "}, {7, "recurrence_master"}}),
       {"x", "T"}, "recurrence_clone", "m"},
      {"explicit series id wins", templ({{0, "T"}, {1, "m"}, {2, "s"}, {7, "recurrence_master"}}),
       {"m", "T"}, "recurrence_master", "s"},
      {"master kind is compared byte for byte", templ({{0, "T"}, {1, "m"}, {2, ""}, {7, "Recurrence_master"}}),
       {"x", "T"}, "Recurrence_master", ""},
      {"special day with an occurrence key", templ({{0, "T"}, {1, "d"}, {2, ""}, {7, "special_day"}}),
       {"x", "T", "", "", "", "k"}, "special_day", "d"},
      {"special day's own occurrence", templ({{0, "T"}, {1, "d"}, {2, ""}, {7, "special_day"}}),
       {"d", "T", "", "", "", "k"}, "special_day", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto rows = join_unified_event_rows({c.inst}, {{c.templ}});
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0][5], c.kind);
    EXPECT_EQ((*rows)[0][19], c.series);
  }
}

TEST(UnifiedRows, InstanceCellsOverrideTemplateCellsByTheirOwnRules) {
  const Texts t = templ({{0, "T"}});
  // Blank own dates fall back; non-blank ones are copied with their spaces.
  auto rows = join_unified_event_rows({{"a", "T", "", "", "", "", "   ", " 2024-05-01 "}}, {{t}});
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0][30], "t19");
  EXPECT_EQ((*rows)[0][31], " 2024-05-01 ");
  // A cell the instance has wins even when empty.
  rows = join_unified_event_rows({{"a", "T", "", "", "", "", "", "", ""}}, {{t}});
  ASSERT_TRUE(rows);
  EXPECT_EQ((*rows)[0][32], "");
  EXPECT_EQ((*rows)[0][33], "t28");
}

TEST(UnifiedRows, RepliesWithoutTemplatesOrInstancesAndMissingTemplates) {
  const Rows short_rows{{"a"}, {"b", "c", "d"}};
  EXPECT_EQ(join_unified_event_rows(short_rows, {}).value(), short_rows);
  EXPECT_TRUE(join_unified_event_rows({}, {{templ({})}}).value().empty());

  auto missing = join_unified_event_rows({{"a", "x"}}, {{templ({{0, "T"}})}});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message, "ListEventsUnified returned instance with missing template_id: x");
  auto short_instance = join_unified_event_rows({{"a"}}, {{}});
  ASSERT_FALSE(short_instance);
  EXPECT_EQ(short_instance.error().message,
            "ListEventsUnified returned instance with missing template_id: ");

  // The later of two templates with one id is used.
  auto later = join_unified_event_rows({{"a", "T"}}, {{templ({{0, "T"}, {8, "old"}}),
                                                       templ({{0, "T"}, {8, "new"}})}});
  ASSERT_TRUE(later);
  EXPECT_EQ((*later)[0][6], "new");
}

TEST(UnifiedRows, InstantsReadWithTheirFallbacks) {
  EventRow row(kEventRowColumns);
  row[9] = "+1500";
  row[10] = "9223372036854775808";
  EXPECT_EQ(event_row_start_ms(row), 1500);
  EXPECT_EQ(event_row_end_ms(row), 1500);
  row[9] = "-9223372036854775808";
  row[10] = "-1";
  EXPECT_EQ(event_row_start_ms(row), INT64_MIN);
  EXPECT_EQ(event_row_end_ms(row), -1);
  EXPECT_EQ(event_row_start_ms(EventRow{}), 0);
}

TEST(UnifiedRows, SeriesOrderPutsMasterThenSeriesStartThenEarliest) {
  auto make = [](std::string kind, std::string start_local, std::string key, std::string start, std::string id) {
    EventRow r(kEventRowColumns);
    r[0] = std::move(id);
    r[5] = std::move(kind);
    r[9] = std::move(start);
    r[15] = std::move(start_local);
    r[21] = std::move(key);
    return r;
  };
  std::vector<EventRow> rows{
      make("recurrence_exception", "", "", "1", "exception"),
      make("recurrence_clone", "2024-01-01T09:00:00", "2024-01-08T09:00:00", "5", "late clone"),
      make("recurrence_clone", "2024-01-01T09:00:00", "2024-01-08T09:00:00", "2", "early clone"),
      make("recurrence_clone", "2024-01-01T09:00:00", " 2024-01-01T09:00:00", "9", "start clone"),
      make("event", "", "", "0", "plain"),
      make(" RECURRENCE_MASTER ", "", "", "99", "master"),
  };
  std::stable_sort(rows.begin(), rows.end(), [](const EventRow& a, const EventRow& b) {
    return event_row_series_order(a) < event_row_series_order(b);
  });
  std::vector<std::string> ids;
  for (const auto& r : rows) ids.push_back(r[0]);
  EXPECT_EQ(ids, (std::vector<std::string>{"master", "start clone", "early clone", "late clone",
                                           "exception", "plain"}));
}

}  // namespace
}  // namespace qim_app_shared::core::horlane
