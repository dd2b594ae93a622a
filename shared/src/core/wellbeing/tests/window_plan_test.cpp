/*
 * Checks which date windows are queued for loading when habits lack coverage. Each planning test
 * builds a controller state that permits planning, alters coverage or one precondition, calls
 * plan_wellbeing_windows and inspects load_queue and windows_planned. With today at 2025-06-10 the
 * span runs from 2024-06-10 to 2025-06-12, and a window's end date is the next one's start.
 * coverage_gaps, which finds the uncovered stretches, is also tested directly.
 */
#include <gtest/gtest.h>

#include "core/wellbeing/window_plan.h"

namespace qim_app_shared::core::wellbeing {
namespace {

constexpr std::int64_t k20250610 = 1'749'513'600'000;  // 2025-06-10T00:00:00Z

// Expects a queue of window loads and nothing else: std::get throws on any other alternative, so a
// test that queues a Sync compares sizes instead.
std::vector<load::Windows> queued(const WellbeingControllerState& s) {
  std::vector<load::Windows> out;
  for (const auto& l : s.load_queue) out.push_back(std::get<load::Windows>(l));
  return out;
}

// Sets what planning requires and leaves the section, the dirty flag, the queue and
// windows_planned at their defaults, which also permit it.
WellbeingControllerState ready_state(std::vector<std::string> order, std::int64_t now_ms = k20250610) {
  WellbeingControllerState s;
  s.cache_usable = true;
  s.model.catalogue_complete = true;
  s.model.server_now_ms = now_ms;
  s.model.order = std::move(order);
  return s;
}

TEST(WellbeingWindowPlan, WorkedExampleCutsEachGapBackwardsFromItsEnd) {
  auto s = ready_state({"A", "B"});
  s.model.coverage.ranges["A"] = {{"2025-01-01", "2025-06-01"}};
  plan_wellbeing_windows(s);
  struct Want {
    const char* from;
    const char* to;
    const char* habit;
  };
  // A's gaps: 2024-06-10..2025-01-01 and 2025-06-01..2025-06-12; B's: the
  // whole span. Each gap is cut into 42-day windows from its end backwards.
  const Want want[] = {
      {"2024-06-10", "2024-07-11", "B"}, {"2024-06-10", "2024-07-17", "A"}, {"2024-07-11", "2024-08-22", "B"},
      {"2024-07-17", "2024-08-28", "A"}, {"2024-08-22", "2024-10-03", "B"}, {"2024-08-28", "2024-10-09", "A"},
      {"2024-10-03", "2024-11-14", "B"}, {"2024-10-09", "2024-11-20", "A"}, {"2024-11-14", "2024-12-26", "B"},
      {"2024-11-20", "2025-01-01", "A"}, {"2024-12-26", "2025-02-06", "B"}, {"2025-02-06", "2025-03-20", "B"},
      {"2025-03-20", "2025-05-01", "B"}, {"2025-05-01", "2025-06-12", "B"}, {"2025-06-01", "2025-06-12", "A"},
  };
  const auto plan = queued(s);
  // Must stop the test on a mismatch, since the loop indexes want by the plan's size.
  ASSERT_EQ(plan.size(), std::size(want));
  for (std::size_t i = 0; i < plan.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan[i].from_date, want[i].from);
    EXPECT_EQ(plan[i].to_date, want[i].to);
    EXPECT_EQ(plan[i].habit_uuids, std::vector<std::string>{want[i].habit});
    EXPECT_TRUE(plan[i].cursor.empty() && plan[i].known_token.empty() && plan[i].category_uuid.empty());
  }
  EXPECT_TRUE(s.windows_planned);
}

TEST(WellbeingWindowPlan, OneUncoveredHabitLoadsItsYearInTwoRequests) {
  auto s = ready_state({"A"});
  plan_wellbeing_windows(s);
  const auto plan = queued(s);
  // With a single habit in the order the window is 366 days instead of 42. Counting back from
  // 2025-06-12 reaches 2024-06-11, which leaves one day of the 367-day span for the other request.
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].from_date, "2024-06-10");
  EXPECT_EQ(plan[0].to_date, "2024-06-11");
  EXPECT_EQ(plan[1].from_date, "2024-06-11");
  EXPECT_EQ(plan[1].to_date, "2025-06-12");
}

TEST(WellbeingWindowPlan, HabitsNeedingTheSameWindowShareRequestsOfAtMostAHundred) {
  std::vector<std::string> order;
  // Counting from 1000 gives the names equal length, so their sorted order is also their list
  // order.
  for (int i = 0; i < 250; ++i) order.push_back("habit-" + std::to_string(1000 + i));
  auto s = ready_state(order);
  // Leaves every habit the same gap, 2025-06-01 to 2025-06-12, so the 250 habits split into
  // requests of 100, 100 and 50.
  for (const auto& h : order) s.model.coverage.ranges[h] = {{"2024-06-10", "2025-06-01"}};
  plan_wellbeing_windows(s);
  const auto plan = queued(s);
  ASSERT_EQ(plan.size(), 3u);
  std::vector<std::string> joined;
  for (const auto& w : plan) {
    EXPECT_EQ(w.from_date, "2025-06-01");
    EXPECT_EQ(w.to_date, "2025-06-12");
    joined.insert(joined.end(), w.habit_uuids.begin(), w.habit_uuids.end());
  }
  EXPECT_EQ(plan[0].habit_uuids.size(), 100u);
  EXPECT_EQ(plan[1].habit_uuids.size(), 100u);
  EXPECT_EQ(plan[2].habit_uuids.size(), 50u);
  EXPECT_EQ(joined, order) << "habits keep their order across the chunks";
}

TEST(WellbeingWindowPlan, PlansOncePerArmingAndOnlyForACleanCompleteCatalogue) {
  struct Case {
    const char* name;
    void (*spoil)(WellbeingControllerState&);
  };
  // Each entry breaks one precondition of an otherwise ready state. The last puts the server clock
  // more than 12,000 years after 1970, beyond four-digit years.
  const Case cases[] = {
      {"journal shown", [](WellbeingControllerState& s) { s.section = WellbeingSection::Journal; }},
      {"model not usable", [](WellbeingControllerState& s) { s.cache_usable = false; }},
      {"catalogue incomplete", [](WellbeingControllerState& s) { s.model.catalogue_complete = false; }},
      {"catalogue dirty", [](WellbeingControllerState& s) { s.model.coverage.catalogue_dirty = true; }},
      {"requests queued", [](WellbeingControllerState& s) { s.load_queue.push_back(load::Sync{"c1"}); }},
      {"today out of range", [](WellbeingControllerState& s) { s.model.server_now_ms = 400'000'000'000'000; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto s = ready_state({"A", "B"});
    c.spoil(s);
    const auto before = s.load_queue.size();
    plan_wellbeing_windows(s);
    EXPECT_EQ(s.load_queue.size(), before);
    // The flag has to stay unset after a refusal, or planning would not run once the condition
    // clears.
    EXPECT_FALSE(s.windows_planned);
  }
  auto s = ready_state({"A", "B"});
  plan_wellbeing_windows(s);
  const auto first = s.load_queue.size();
  EXPECT_GT(first, 0u);
  // Emptying the queue rules out the queued requests as the reason the second call does nothing;
  // what remains is windows_planned.
  s.load_queue.clear();
  plan_wellbeing_windows(s);
  EXPECT_TRUE(s.load_queue.empty()) << "a second call plans nothing until re-armed";

  // Having no habits still counts as planned, so the flag is set with nothing queued.
  auto empty = ready_state({});
  plan_wellbeing_windows(empty);
  EXPECT_TRUE(empty.windows_planned);
  EXPECT_TRUE(empty.load_queue.empty());
}

TEST(WellbeingWindowPlan, CoveredRangesLeaveGapsBetweenTheirBoundaryDates) {
  struct Case {
    const char* name;
    std::vector<DateRange> covered;
    std::vector<DateRange> want;
  };
  // In the unsorted case the first range yields the gap up to 2025-02-01 and moves the cursor to
  // 2025-02-10. The second range ends behind the cursor and changes nothing, so its dates stay
  // inside the first gap and would be loaded again.
  const Case cases[] = {
      {"nothing covered", {}, {{"2025-01-01", "2025-03-01"}}},
      {"inner range", {{"2025-02-01", "2025-02-10"}}, {{"2025-01-01", "2025-02-01"}, {"2025-02-10", "2025-03-01"}}},
      {"whole span", {{"2025-01-01", "2025-03-01"}}, {}},
      {"wider than span", {{"2024-12-01", "2025-04-01"}}, {}},
      {"starts at cursor", {{"2025-01-01", "2025-01-05"}}, {{"2025-01-05", "2025-03-01"}}},
      {"outside the span", {{"2024-01-01", "2024-02-01"}, {"2025-05-01", "2025-06-01"}}, {{"2025-01-01", "2025-03-01"}}},
      {"unsorted ranges only move the cursor",
       {{"2025-02-01", "2025-02-10"}, {"2025-01-10", "2025-01-20"}},
       {{"2025-01-01", "2025-02-01"}, {"2025-02-10", "2025-03-01"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CoverageRanges ranges;
    // With nothing covered the habit has no entry at all, so the lookup of an absent key is tested
    // too.
    if (!c.covered.empty()) ranges["A"] = c.covered;
    EXPECT_EQ(coverage_gaps(ranges, "A", "2025-01-01", "2025-03-01"), c.want);
  }
}

TEST(WellbeingWindowPlan, AFullyCoveredHabitNeedsNoWindow) {
  auto s = ready_state({"A", "B"});
  s.model.coverage.ranges["A"] = {{"2024-01-01", "2026-01-01"}};
  // B is covered for exactly the planned span, so equal boundaries leave no empty window behind.
  s.model.coverage.ranges["B"] = {{"2024-06-10", "2025-06-12"}};
  plan_wellbeing_windows(s);
  EXPECT_TRUE(s.load_queue.empty());
  EXPECT_TRUE(s.windows_planned);
}

}  // namespace
}  // namespace qim_app_shared::core::wellbeing
